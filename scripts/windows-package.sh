# Sourced by scripts/windows once the game is built in $build: makes the
# zip and the installer in $build/package/ from one staged folder, which is
# exactly what the zip unpacks to.

# The licence texts the packages carry: the game's own, the list of what the
# executable holds, and each bundled library's from its Debian source.
stage_licences() {
  local into=$1 runtime
  mkdir -p "$into"
  cp "$root/LICENSE" "$into/LICENSE"
  cp "$root/Quillmoor/Content/LICENSE" "$into/Content-LICENSE"
  cp "$root/packaging/THIRD-PARTY.md" "$into/THIRD-PARTY.md"
  cp -r "$windows_prefix/licences/." "$into/"
  # Header-only libraries compiled in from Debian's -dev packages: GLM, and
  # utf8cpp, which Debian's repacked model library source leaves out.
  mkdir -p "$into/glm" "$into/utf8cpp" "$into/mingw-w64-runtime"
  cp /usr/share/doc/libglm-dev/copyright "$into/glm/copyright"
  cp /usr/share/doc/libutfcpp-dev/copyright "$into/utf8cpp/copyright"
  # libgcc and libstdc++ (GCC's runtime library exception) and winpthreads.
  for runtime in gcc-mingw-w64-base mingw-w64-common; do
    cp "/usr/share/doc/$runtime/copyright" "$into/mingw-w64-runtime/$runtime.copyright"
  done
}

make_windows_packages() {
  local version package_dir name staging
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  package_dir="$build/package"
  name="quillmoor-$version-windows-x64"
  staging="$package_dir/$name"
  rm -rf "$package_dir"
  mkdir -p "$staging"

  # What ships has no debug symbols; they are kept beside the packages.
  x86_64-w64-mingw32-objcopy --only-keep-debug "$build/quillmoor.exe" "$package_dir/quillmoor.exe.debug"
  x86_64-w64-mingw32-strip --strip-all -o "$staging/quillmoor.exe" "$build/quillmoor.exe"
  x86_64-w64-mingw32-objcopy --add-gnu-debuglink="$package_dir/quillmoor.exe.debug" "$staging/quillmoor.exe"

  mkdir -p "$staging/Quillmoor"
  cp -r "$root/Quillmoor/Content" "$root/Quillmoor/Shader" "$staging/Quillmoor/"
  # With Windows line endings, which every Windows editor reads right.
  sed -e "s/@VERSION@/$version/" -e 's/$/\r/' "$root/packaging/windows/README.txt" >"$staging/README.txt"
  stage_licences "$staging/licences"

  (cd "$package_dir" && zip -qr9 "$name.zip" "$name")
  makensis -V2 -DVERSION="$version" -DSTAGING="$staging" -DICON="$build/quillmoor.ico" \
    -DOUTFILE="$package_dir/quillmoor-$version-setup.exe" "$root/packaging/windows/quillmoor.nsi" >/dev/null
  rm -rf "$staging"
  ls -l "$package_dir"
}
