#!/usr/bin/env bash
# Runs a command in a private X session: Xvfb on a free display with the
# Openbox window manager. Stops both when the command ends, and exits with its
# status: x11_session.sh COMMAND [ARGUMENT]...
set -euo pipefail
work=$(mktemp -d)
pids=()
stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap stop EXIT

# Xvfb takes the first free display number and writes it to descriptor 3 once
# it is ready; Openbox runs its startup command once it manages the screen.
# Both speak through named pipes, opened read-write so that neither open nor
# read blocks past the timeout when a server dies before it speaks.
mkfifo "$work/display" "$work/wm"
exec 4<>"$work/display" 5<>"$work/wm"
Xvfb -displayfd 3 -screen 0 1400x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
display=
read -r -t 20 -u 4 display || true
[[ -n "$display" ]] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$display"

openbox --sm-disable --startup "sh -c 'echo managing > $work/wm'" 2>"$work/openbox.log" &
pids+=($!)
read -r -t 20 -u 5 _ || true
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { cat "$work/openbox.log" >&2; exit 1; }

status=0
"$@" || status=$?
exit "$status"
