#!/bin/sh
# The reader in a tmux pane, as a user of xterm under tmux runs it: "ø",
# which Debian's xterm sends for Alt+X and tmux passes on as typed, opens
# the quit prompt, and the pane's title is the same after the run as
# before (tmux takes an application string it does not know for a title).
# Usage: tmux_e2e.sh READER. Exit 77 (skipped) without tmux.
set -eu
reader=$1
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }

dir=$(mktemp -d)
sock="lisezmoi-e2e-$$"
t() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() { t kill-server 2>/dev/null || true; rm -rf "$dir"; }
trap cleanup EXIT

# Waits (up to 20 s) until the pane shows $1.
wait_for() {
  i=0
  while ! t capture-pane -p -t e2e | grep -qF -- "$1"; do
    i=$((i + 1))
    if [ "$i" -gt 200 ]; then
      echo "FAILED: the pane never showed \"$1\":"
      t capture-pane -p -t e2e
      exit 1
    fi
    sleep 0.1
  done
}

t new-session -d -s e2e -x 80 -y 25 "env LANG=C.UTF-8 LC_ALL=C.UTF-8 sh"
t select-pane -t e2e -T "titre avant lecture"
before=$(t display-message -p -t e2e '#{pane_title}')
t send-keys -t e2e "env -u LISEZMOI_DOCUMENT -u LISEZMOI_PICTURES -u LISEZMOI_CODEPAGE XDG_STATE_HOME=$dir '$reader'; echo \"fin \$?\" > $dir/rc" Enter
wait_for "Introduction"
sleep 0.5  # the start-up answers come and go
t send-keys -t e2e -l "ø"
wait_for "Voulez-vous quitter ?"
t send-keys -t e2e o
i=0
while [ ! -s "$dir/rc" ]; do
  i=$((i + 1))
  [ "$i" -gt 200 ] && { echo "FAILED: the reader did not end"; t capture-pane -p -t e2e; exit 1; }
  sleep 0.1
done
after=$(t display-message -p -t e2e '#{pane_title}')
status=0
grep -q "fin 0" "$dir/rc" || { echo "FAILED: $(cat "$dir/rc") instead of fin 0"; status=1; }
if [ "$before" != "$after" ]; then
  echo "FAILED: the pane's title was \"$before\", is \"$after\""
  status=1
fi
[ "$status" -eq 0 ] && echo "1 passed, 0 failed"
exit "$status"
