#!/usr/bin/env bash
# Makes the Windows zip and installer of the Windows build in BUILD, in
# BUILD/package/: installs the build (stripped, as the Debian package is) into
# the folder the zip unpacks to, so that its install rules alone say what
# ships, zips that folder, and has NSIS make the installer of the same folder.
# The debug symbols stay beside the packages, in quillmoor.exe.debug.
#   scripts/windows-package.sh BUILD
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if [[ $# -ne 1 ]]; then
  echo "usage: $0 BUILD" >&2
  exit 2
fi
build=$(realpath "$1")

# The NSIS macro removeShipped, which deletes every file and folder at the
# top of the install whose MANIFEST (one installed path a line) lists files
# under STAGING: what the uninstaller removes, and what an install over an
# earlier version removes first, so that nothing that version shipped and
# this one does not (a content file renamed since, say) stays behind.
nsis_removal() {
  local manifest=$1 staging=$2 path relative
  echo "!macro removeShipped"
  while read -r path; do
    relative=$(realpath -m -s --relative-to="$staging" "$path")
    if [[ "$relative" == ..* || "$relative" == . ]]; then
      echo "$path is not a file in the game's folder" >&2
      exit 1
    elif [[ "$relative" == */* ]]; then
      echo "  RMDir /r \"\$INSTDIR\\${relative%%/*}\""
    else
      echo "  Delete \"\$INSTDIR\\$relative\""
    fi
  done <"$manifest" | sort -u
  echo "!macroend"
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
package_dir="$build/package"
name="quillmoor-$version-windows-x64"
staging="$package_dir/$name"
rm -rf "$package_dir"
mkdir -p "$package_dir"

cmake --install "$build" --prefix "$staging" --strip >/dev/null
cp "$build/quillmoor.exe.debug" "$package_dir/"
nsis_removal "$build/install_manifest.txt" "$staging" >"$build/shipped.nsh"

(cd "$package_dir" && zip -qr9 "$name.zip" "$name")
makensis -V2 -DVERSION="$version" -DSTAGING="$staging" -DSHIPPED="$build/shipped.nsh" \
  -DICON="$build/quillmoor.ico" -DOUTFILE="$package_dir/quillmoor-$version-setup.exe" \
  "$root/packaging/windows/quillmoor.nsi" >/dev/null
rm -rf "$staging"
ls -l "$package_dir"
