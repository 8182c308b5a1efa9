# Sourced by scripts/test --sanitize and scripts/fuzz: the sanitizer
# settings and the one sanitized build in build-sanitize/ (the "sanitized"
# preset: clang, AddressSanitizer with leak checking, UndefinedBehaviorSanitizer
# and the fuzzer's coverage counters). Any report ends the process with an
# error.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
sanitize_build="$root/build-sanitize"

# The __tls_get_addr hook is off: this sanitizer takes a thread-local block
# that lands 16 bytes past a page for an old C library's header, and the
# leak check then faults on the bogus range it read there (tests/sanitizer/
# shows it). The leak check still scans those blocks as the dynamic
# loader's allocations.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:intercept_tls_get_addr=0"
# Leaks inside the GL driver, the window system and the other libraries we
# only call are theirs; the suppressions name nothing of ours.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

configure_sanitized() {
  (cd "$root" && cmake --preset sanitized >/dev/null)
}

# Configures build-sanitize/ and builds the given targets, or all of it.
build_sanitized() {
  local targets=() target
  for target in "$@"; do
    targets+=(--target "$target")
  done
  configure_sanitized
  (cd "$root" && cmake --build --preset sanitized -j"$(nproc)" "${targets[@]}")
}
