#!/usr/bin/env bash
# The real program under a virtual X display: its window appears, its first log record is the
# start record, its first frame is not blank, and a close request ends it with status 0.
set -uo pipefail
binary=${1:?usage: smoke_test.sh path/to/varnolt}
here=$(cd "$(dirname "$0")" && pwd)
# The Windows build runs under Wine, in the prefix and server that the caller set up.
launcher=()
system=Linux
case "$binary" in *.exe) launcher=(wine); system=Windows ;; esac

if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "smoke: SKIPPED, xvfb-run is not installed (scripts/setup installs it)"
  exit 77
fi
if [ -z "${VARNOLT_SMOKE_INSIDE:-}" ]; then
  exec env VARNOLT_SMOKE_INSIDE=1 xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" "$0" "$binary"
fi

work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
# A home of its own: the program's saved state must neither come from nor go to the user's.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" VARNOLT_LOG=info VARNOLT_LOG_STYLE=never
# Sanitizer builds: the GL driver's own allocations are not the program's leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
mkdir -p "$HOME"
"${launcher[@]}" "$binary" 2>"$work/stderr" &
pid=$!

fail() {
  echo "smoke: FAILED, $*"
  echo "--- standard error of the program:"
  cat "$work/stderr"
  exit 1
}

window=""
for _ in $(seq 1 100); do
  window=$(xwininfo -root -tree 2>/dev/null | grep -F '"Varnolt - v10.0.0"' | head -n 1 | awk '{print $1}')
  [ -n "$window" ] && xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable' && break
  window=""
  kill -0 "$pid" 2>/dev/null || fail "the program ended before its window appeared"
  sleep 0.1
done
[ -n "$window" ] || fail "no window titled \"Varnolt - v10.0.0\" within 10 s"
echo "smoke: window $window is on the screen"

first_line=$(head -n 1 "$work/stderr")
case "$first_line" in
  *"Démarrage de varnolt v10.0.0 (x86_64 $system)"*) echo "smoke: start record: $first_line" ;;
  *) fail "first log record is not the start record: $first_line" ;;
esac

colours=0
for _ in $(seq 1 50); do
  import -window root "$work/shot.png" 2>/dev/null
  colours=$(convert "$work/shot.png" -format '%k' info: 2>/dev/null || echo 0)
  [ "${colours:-0}" -gt 8 ] && break
  sleep 0.2
done
[ "${colours:-0}" -gt 8 ] || fail "the screen stays blank ($colours colours)"
echo "smoke: first frame drawn ($colours colours on the screen)"

python3 "$here/close_window.py" "$window" || fail "the close request could not be sent"
status=""
for _ in $(seq 1 100); do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    status=$?
    break
  fi
  sleep 0.1
done
[ -n "$status" ] || fail "the program did not end within 10 s of the close request"
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "smoke: closed with status 0"
