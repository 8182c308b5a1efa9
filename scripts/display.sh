# Sourced by the scripts that run GL code: ensure_display starts a virtual X
# display of their own (scripts/virtual-display) when DISPLAY is unset,
# exports DISPLAY and stops the display when the script exits. It fails when
# the display does not answer.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

xvfb_pid=""
stop_xvfb() {
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
}

ensure_display() {
  [[ -n "${DISPLAY:-}" ]] && return 0
  trap stop_xvfb EXIT
  local display_file number
  display_file=$(mktemp)
  "$root/scripts/virtual-display" >"$display_file" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s "$display_file" ]] && break
    sleep 0.1
  done
  number=$(cat "$display_file")
  rm -f "$display_file"
  if [[ -z "$number" ]] || ! xdpyinfo -display ":$number" >/dev/null 2>&1; then
    echo "The virtual X display${number:+ :$number} did not answer (scripts/setup installs Xvfb)." >&2
    stop_xvfb
    return 1
  fi
  export DISPLAY=":$number"
}
