# Sourced by scripts/test --sanitize, scripts/fuzz and tools/soak: the
# sanitizer settings and the one sanitized build in build-sanitize/ (clang,
# AddressSanitizer with leak checking, UndefinedBehaviorSanitizer, and the
# fuzzer's coverage counters). Any report ends the process with an error.

sanitize_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# QUILLMOOR_SANITIZE_BUILD puts it elsewhere, so that two checkouts or two
# people working in one tree do not build into the same directory.
sanitize_build="${QUILLMOOR_SANITIZE_BUILD:-$sanitize_root/build-sanitize}"

# The __tls_get_addr hook is off: this sanitizer takes a thread-local block
# that lands 16 bytes past a page for an old C library's header, and the
# leak check then faults on the bogus range it read there (tests/sanitizer/
# shows it). The leak check still scans those blocks as the dynamic
# loader's allocations.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:intercept_tls_get_addr=0"
# Leaks inside the GL driver, the window system and the other libraries we
# only call are theirs; the suppressions name nothing of ours.
export LSAN_OPTIONS="suppressions=$sanitize_root/scripts/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Configures build-sanitize/ and builds the given targets; QUILLMOOR_WERROR
# in the environment is handed on as in scripts/build.
build_sanitized() {
  local launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$sanitize_root" -B "$sanitize_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUILLMOOR_SANITIZE=ON \
    ${QUILLMOOR_WERROR:+-DQUILLMOOR_WERROR="$QUILLMOOR_WERROR"} "${launcher[@]}" >/dev/null
  cmake --build "$sanitize_build" -j"$(nproc)" --target "$@"
}
