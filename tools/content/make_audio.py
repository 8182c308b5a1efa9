#!/usr/bin/python3
"""Writes the game's music and sound effects to Quillmoor/Content/Audio:
synthesised with numpy, encoded with ffmpeg (Ogg Vorbis or MP3 as the file
name says). The MP3 files carry the encoder's gapless header, so a decoder
that honours it returns exactly the synthesised samples and the boss loop
stays seamless.
"""
import subprocess
import tempfile
import wave
from pathlib import Path

import numpy as np

from media import effects, music
from media.paths import AUDIO, prepared
from media.synth import RATE

MUSIC = {
    "background.ogg": music.background_music,
    "bossBG.mp3": music.boss_music,
}

# Fixed flags keep the output free of version strings and random stream
# serial numbers, so that a second run writes the same bytes.
REPRODUCIBLE = ["-fflags", "+bitexact", "-flags:a", "+bitexact", "-map_metadata", "-1"]
CODECS = {
    ".ogg": ["-c:a", "libvorbis", "-q:a", "6"],
    ".mp3": ["-c:a", "libmp3lame", "-q:a", "2"],
}


def write_wave(samples, path):
    channels = 1 if samples.ndim == 1 else samples.shape[1]
    pcm = np.clip(np.round(samples * 32767.0), -32767, 32767).astype("<i2")
    with wave.open(str(path), "wb") as output:
        output.setnchannels(channels)
        output.setsampwidth(2)
        output.setframerate(RATE)
        output.writeframes(pcm.tobytes())


def encode(samples, name, scratch):
    source = Path(scratch) / "source.wav"
    write_wave(samples, source)
    target = prepared(AUDIO / name)
    command = ["ffmpeg", "-v", "error", "-y", "-i", str(source), *CODECS[target.suffix],
               *REPRODUCIBLE, str(target)]
    subprocess.run(command, check=True)
    print("wrote", target.relative_to(AUDIO.parents[2]), f"({samples.shape[0] / RATE:.2f} s)")


if __name__ == "__main__":
    with tempfile.TemporaryDirectory() as scratch:
        for name, compose in MUSIC.items():
            encode(compose(), name, scratch)
        for name, make in effects.EFFECTS.items():
            encode(make(), name, scratch)
