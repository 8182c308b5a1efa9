"""Writes the content manifest: every file below Quillmoor/Content/ with its
CRC-32 (8 hex digits), its size in bytes and its path below that folder, one
file a line, sorted by path. The game checks each model file against it
before the model library reads it.

Usage: manifest.py [GAME_ROOT]   (the folder that holds Quillmoor/; default:
the project root)."""
import os
import sys
import zlib

MANIFEST_NAME = "manifest.txt"


def manifest_lines(content):
    lines = []
    for folder, _, files in os.walk(content):
        for name in files:
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, content).replace(os.sep, "/")
            if relative == MANIFEST_NAME:
                continue
            with open(path, "rb") as stream:
                data = stream.read()
            lines.append("%08x %d %s" % (zlib.crc32(data) & 0xFFFFFFFF, len(data), relative))
    return sorted(lines, key=lambda line: line.split(" ", 2)[2])


def main():
    default_root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    root = sys.argv[1] if len(sys.argv) > 1 else default_root
    content = os.path.join(root, "Quillmoor", "Content")
    if not os.path.isdir(content):
        sys.exit("no content tree at %s" % content)
    lines = manifest_lines(content)
    with open(os.path.join(content, MANIFEST_NAME), "w") as stream:
        stream.write("\n".join(lines) + "\n")
    print("manifest: %d files in %s" % (len(lines), os.path.join(content, MANIFEST_NAME)))


if __name__ == "__main__":
    main()
