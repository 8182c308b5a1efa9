#!/usr/bin/env bash
# The virtual X display that GL code runs on where there is no display, all
# started here. Sourced (by the scripts that run GL code): ensure_display
# starts one when DISPLAY is unset, exports DISPLAY and stops it on exit.
# Run as a program (tools/corrupt-check does, one display per worker): it
# becomes a fresh virtual display, with any further options of Xvfb's given
# to it, and writes its number on standard output.

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
  exec Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp "$@" 2>/dev/null
fi

display_program="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/display.sh"
xvfb_pid=""
stop_xvfb() {
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}

ensure_display() {
  [[ -n "${DISPLAY:-}" ]] && return
  trap stop_xvfb EXIT
  local display_file
  display_file=$(mktemp)
  "$display_program" >"$display_file" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s "$display_file" ]] && break
    sleep 0.1
  done
  export DISPLAY=":$(cat "$display_file")"
  rm -f "$display_file"
}
