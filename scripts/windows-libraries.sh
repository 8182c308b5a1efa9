#!/usr/bin/env bash
# Cross-builds every library the game links for 64-bit Windows from Debian's
# source packages, static and with only what the game uses: the rows of
# scripts/libraries.txt marked cross-build, each from the source package of
# its -dev package, at the version the Debian build links, in the list's
# order. The prefix they fill is kept under CACHE, in a folder whose key
# hashes what the built libraries are made of: the source versions, the cross
# compiler, the toolchain file and the recipes below (their code, not their
# comments). Prints the prefix on standard output; the progress goes to
# standard error.
#   scripts/windows-libraries.sh TOOLCHAIN CACHE
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if [[ $# -ne 2 ]]; then
  echo "usage: $0 TOOLCHAIN CACHE" >&2
  exit 2
fi
toolchain=$(realpath "$1")
cache=$(realpath -m "$2")

# The -dev packages of the libraries to cross-build, in build order.
mapfile -t dev_packages < <(awk '!/^#/ && $2 == "cross-build" { print $1 }' "$root/scripts/libraries.txt")

# The Debian source package that DEV_PACKAGE is built from.
source_package_of() {
  dpkg-query -W -f='${source:Package}' "$1"
}

# The source version of DEV_PACKAGE that the installed Debian build uses.
installed_source_version() {
  dpkg-query -W -f='${source:Version}' "$1"
}

# Adds deb-src entries for the system's own Debian suites when apt has none.
ensure_source_entries() {
  if apt-get source --print-uris -qq zlib >/dev/null 2>&1; then
    return
  fi
  local entries=/etc/apt/sources.list.d/quillmoor-deb-src.sources
  echo "apt has no source entries; adding $entries for the system's own suites"
  sed -n '/^Types: deb$/,/^$/p' /etc/apt/sources.list.d/debian.sources |
    sed 's/^Types: deb$/Types: deb-src/' >"$entries"
  apt-get update -qq
}

# Unpacks the source package of DEV_PACKAGE (Debian's patches applied) under
# DIRECTORY and prints the source tree's path. Takes the version the Debian
# build links; when the archive no longer holds that one (a security update
# replaced it), the newest it holds, and says so on standard error.
fetch_source() {
  local package version directory=$2
  package=$(source_package_of "$1")
  version=$(installed_source_version "$1")
  mkdir -p "$directory"
  (
    cd "$directory"
    if ! apt-get source -qq "$package=$version" >/dev/null 2>&1; then
      local available
      for available in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -rV); do
        if apt-get source -qq "$package=$available" >/dev/null 2>&1; then
          echo "$package $version is no longer in the archive; took $available" >&2
          break
        fi
      done
    fi
  )
  find "$directory" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -1
}

# A step that failed: the end of its log, then the script stops.
failed() {
  echo "failed; the end of $1:" >&2
  tail -40 "$1" >&2
  exit 1
}

# Configures a library's CMake build in BUILD for Windows and the prefix.
cross_configure() {
  local source=$1 build=$2
  shift 2
  cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQUILLMOOR_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF "$@" >"$build.configure.log" 2>&1 ||
    failed "$build.configure.log"
}

# CMake for a library: configure SOURCE with ARGS, build, install into the prefix.
cross_cmake() {
  local build=$2
  cross_configure "$@"
  cmake --build "$build" -j"$(nproc)" >"$build.build.log" 2>&1 || failed "$build.build.log"
  cmake --install "$build" >"$build.install.log" 2>&1 || failed "$build.install.log"
}

build_zlib() {
  local source=$1
  # Debian's repacked source has no win32/ folder; the configure script
  # builds the static library for the cross compiler just as well.
  (cd "$source" && CHOST=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix \
    ./configure --static --prefix="$prefix" >/dev/null && make -j"$(nproc)" libz.a >/dev/null &&
    make install >/dev/null)
  # The model library reads zipped files through zlib's own minizip, at the
  # version its configure script gives it.
  local minizip=$source/contrib/minizip objects=$2/minizip file version
  version=$(sed -n 's/^AC_INIT(\[minizip\], *\[\([^]]*\)\].*/\1/p' "$minizip/configure.ac")
  [[ -n "$version" ]] || { echo "no minizip version in $minizip/configure.ac" >&2; exit 1; }
  mkdir -p "$objects" "$prefix/include/minizip"
  for file in ioapi unzip; do
    x86_64-w64-mingw32-gcc-posix -O2 -I"$source" -c "$minizip/$file.c" -o "$objects/$file.o"
  done
  x86_64-w64-mingw32-ar rcs "$prefix/lib/libminizip.a" "$objects"/*.o
  cp "$minizip"/{ioapi,unzip,crypt}.h "$prefix/include/minizip/"
  mkdir -p "$prefix/lib/pkgconfig"
  cat >"$prefix/lib/pkgconfig/minizip.pc" <<EOF
prefix=$prefix
Name: minizip
Description: zip file reading from zlib's contrib
Version: $version
Requires: zlib
Libs: -L\${prefix}/lib -lminizip
Cflags: -I\${prefix}/include/minizip
EOF
}

build_libpng1_6() {
  cross_cmake "$1" "$2" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -Dld-version-script=OFF
}

build_glfw3() {
  cross_cmake "$1" "$2" -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF
}

build_glew() {
  cross_cmake "$1/build/cmake" "$2" -DBUILD_UTILS=OFF
  # Only the static library is linked; its import-library twin would pull a DLL in.
  rm -f "$prefix"/lib/libglew32.dll.a "$prefix"/bin/glew32.dll
}

# Only the rigid-body dynamics, what they stand on (collision, linear maths)
# and the soft bodies, which CMake's Bullet module insists on finding though
# the game never calls them, are built and installed. Debian's namespacing
# patch wraps set_target_properties in a way that breaks CMake's OpenGL
# module on Windows; only the demos, which are off, use OpenGL.
build_bullet() {
  local source=$1 build=$2
  cross_configure "$source" "$build" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_BULLET3=OFF \
    -DBUILD_PYBULLET=OFF -DUSE_DOUBLE_PRECISION=OFF -DUSE_GLUT=OFF -DBUILD_ENET=OFF \
    -DBUILD_CLSOCKET=OFF -DCMAKE_DISABLE_FIND_PACKAGE_OpenGL=ON
  cmake --build "$build" -j"$(nproc)" --target LinearMath BulletCollision BulletDynamics \
    BulletSoftBody >"$build.build.log" 2>&1 || failed "$build.build.log"
  mkdir -p "$prefix/lib" "$prefix/include/bullet"
  cp "$build"/lib/lib{LinearMath,BulletCollision,BulletDynamics,BulletSoftBody}.a "$prefix/lib/"
  (cd "$source/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
}

# Debian's use-system-libdraco.patch makes Draco, which only the glTF reader
# uses, a required library; the Windows build has no glTF reader and leaves
# that patch out. Debian's copies of utf8cpp and stb, which the repacked
# source expects, come from the -dev packages' headers.
build_assimp() {
  local source=$1
  patch -d "$source" -R -p1 -s <"$source/debian/patches/use-system-libdraco.patch"
  mkdir -p "$2/headers/stb"
  cp -r /usr/include/utf8cpp/. "$2/headers/"
  cp /usr/include/stb/stb_image.h "$2/headers/stb/"
  PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_SYSROOT_DIR="" \
    cross_cmake "$source" "$2/build" -DASSIMP_BUILD_TESTS=OFF -DASSIMP_BUILD_ASSIMP_TOOLS=OFF \
    -DASSIMP_BUILD_SAMPLES=OFF -DASSIMP_BUILD_ZLIB=OFF -DASSIMP_NO_EXPORT=ON \
    -DASSIMP_BUILD_ALL_IMPORTERS_BY_DEFAULT=OFF -DASSIMP_BUILD_OBJ_IMPORTER=ON \
    -DASSIMP_BUILD_COLLADA_IMPORTER=ON -DASSIMP_WARNINGS_AS_ERRORS=OFF -DASSIMP_INSTALL_PDB=OFF \
    -DASSIMP_INJECT_DEBUG_POSTFIX=OFF -DCMAKE_CXX_FLAGS="-I$2/headers" -DCMAKE_C_FLAGS="-I$2/headers"
}

# SDL is only the sound's way out. Its video part stays: without it, SDL's
# Windows build misses functions its own dispatch table names.
build_libsdl2() {
  cross_cmake "$1" "$2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
    -DSDL_LOCALE=OFF -DSDL_MISC=OFF
}

# The game plays Ogg Vorbis and MP3: stb_vorbis and dr_mp3, both in the mixer's own source.
build_libsdl2_mixer() {
  cross_cmake "$1" "$2" -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON \
    -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_WAVE=ON -DSDL2_DIR="$prefix/lib/cmake/SDL2"
}

# The licence texts of the library built from SOURCE_PACKAGE's tree SOURCE,
# copied beside its prefix for the packages.
keep_licences() {
  local package=$1 source=$2 into="$prefix/licences/$1"
  mkdir -p "$into"
  cp "$source/debian/copyright" "$into/copyright"
  find "$source" -maxdepth 1 -type f \( -iname 'LICENSE*' -o -iname 'COPYING*' -o -iname 'LICENCE*' \) \
    -exec cp {} "$into/" \;
}

# The recipe that builds SOURCE_PACKAGE.
recipe_of() {
  echo "build_${1//[.-]/_}"
}

# The cache key: what the built libraries are made of. Each library's source
# package and version, the cross compiler, the toolchain file, and the code
# of every recipe and of the helpers they call, as bash prints it back: no
# comment, no layout, nothing of how the script is driven.
libraries_key() {
  local dev_package package
  {
    for dev_package in "${dev_packages[@]}"; do
      package=$(source_package_of "$dev_package")
      echo "$package $(installed_source_version "$dev_package")"
      declare -f "$(recipe_of "$package")"
    done
    declare -f failed cross_configure cross_cmake keep_licences
    x86_64-w64-mingw32-g++-posix --version | head -1
    cat "$toolchain"
  } | sha256sum | cut -c1-16
}

# Builds every library not yet in the prefix; each one finished leaves a
# stamp, so an interrupted run carries on where it stopped.
build_missing_libraries() {
  local dev_package package source started work="$cache/$key/work"
  for dev_package in "${dev_packages[@]}"; do
    package=$(source_package_of "$dev_package")
    [[ -f "$prefix/.built-$package" ]] && continue
    started=$SECONDS
    rm -rf "$work"
    mkdir -p "$work"
    source=$(fetch_source "$dev_package" "$work/source")
    "$(recipe_of "$package")" "$source" "$work/build"
    keep_licences "$package" "$source"
    touch "$prefix/.built-$package"
    echo "built $(basename "$source") in $((SECONDS - started)) s"
  done
  rm -rf "$work"
}

# Standard output carries the prefix alone; everything else goes to standard error.
exec 3>&1 1>&2
ensure_source_entries
key=$(libraries_key)
prefix="$cache/$key/prefix"
mkdir -p "$prefix"
build_missing_libraries
echo "$prefix" >&3
