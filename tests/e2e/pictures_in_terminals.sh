#!/bin/sh
# The demo's picture chapter in real terminals, as a user opens it from the
# summary: in tmux (symbols), and in xterm emulating a VT340 (sixels) on a
# virtual X display, whose screen is captured and read with ImageMagick.
# Each shows the picture, then a key brings the summary back as it was.
# Usage: pictures_in_terminals.sh READER WORK_DIR
# Exits 77 (skipped) when none of the terminals can be run here.
set -u
reader=$1
work=$2
mkdir -p "$work"
ran=0
failed=0

say() { echo "pictures_in_terminals: $*"; }
fail() {
  say "FAIL: $*"
  failed=1
}

# Waits up to 10 s for `test_command` to succeed.
wait_for() {
  i=0
  while [ $i -lt 100 ]; do
    if eval "$1"; then return 0; fi
    sleep 0.1
    i=$((i + 1))
  done
  return 1
}

# TRUE when two "r,g,b" colours differ by at most 4 in each component.
near() {
  echo "$1 $2" | awk -F'[ ,]' '{
    for (i = 1; i <= 3; i++) { d = $i - $(i + 3); if (d < -4 || d > 4) exit 1 }
  }'
}

tmux_run() {
  socket="lisezmoi-pictures-$$"
  t() { tmux -L "$socket" "$@"; }
  t new-session -d -x 80 -y 25 \
    "env LISEZMOI_PICTURES=auto '$reader' Sommaire; sleep 30" || return
  screen() { t capture-pane -p > "$work/tmux_now.txt"; }
  wait_for 'screen && grep -q "Une image" "$work/tmux_now.txt"' || fail "tmux: no summary"
  for _ in 1 2 3 4 5 6 7 8 9 10; do t send-keys Tab; done
  sleep 0.5
  screen
  cp "$work/tmux_now.txt" "$work/tmux_summary.txt"
  t send-keys Enter
  # Block elements (U+2580-U+259F) over most rows, the summary gone.
  wait_for 'screen && [ "$(grep -c "$(printf "\342\226")" "$work/tmux_now.txt")" -ge 20 ]' ||
    fail "tmux: no picture in symbols"
  cp "$work/tmux_now.txt" "$work/tmux_picture.txt"
  grep -q Bienvenue "$work/tmux_picture.txt" && fail "tmux: the summary shows through the picture"
  t send-keys Space
  wait_for 'screen && cmp -s "$work/tmux_now.txt" "$work/tmux_summary.txt"' ||
    fail "tmux: the summary did not come back as it was"
  t send-keys M-x
  t kill-server 2> /dev/null
  ran=1
}

xterm_run() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
  xvfb=$!
  wait_for '[ -s "$work/display" ]' || { kill $xvfb; return; }
  DISPLAY=:$(cat "$work/display")
  export DISPLAY
  xterm -xrm 'XTerm*allowSendEvents: true' -ti vt340 -geometry 80x25 -fa Monospace -fs 12 \
    -e env LISEZMOI_PICTURES=auto TERM=xterm-256color "$reader" Sommaire 2> "$work/xterm.log" &
  xterm=$!
  wait_for 'window=$(xdotool search --class xterm 2> /dev/null | head -1); [ -n "$window" ]' ||
    { fail "xterm: no window"; kill $xterm $xvfb; return; }
  shot() { xwd -root -silent | convert xwd:- "$work/$1.png"; }
  # The colour of a pixel as "r,g,b".
  pixel() {
    convert "$work/$1.png" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
  }
  key() { xdotool key --window "$window" "$@" 2> /dev/null; }
  sleep 1.5
  for _ in 1 2 3 4 5 6 7 8 9 10; do key Tab; done
  sleep 0.5
  shot xterm_summary
  key Return
  sleep 1.5
  shot xterm_picture
  # The picture's top band is (24, 40, 120), its sun (250, 220, 60): near
  # enough, through the 6-bit DAC and the sixels' percentages.
  sky=$(pixel xterm_picture 300 40)
  sun=$(pixel xterm_picture 580 100)
  near "$sky" 24,40,120 || fail "xterm: sky is $sky"
  near "$sun" 250,220,60 || fail "xterm: sun is $sun"
  key space
  sleep 1
  shot xterm_back
  differ=$(compare -metric AE "$work/xterm_summary.png" "$work/xterm_back.png" null: 2>&1)
  [ "$differ" = "0" ] || fail "xterm: $differ pixels differ from the summary before the picture"
  key alt+x
  kill $xterm $xvfb 2> /dev/null
  wait $xterm $xvfb 2> /dev/null
  ran=1
}

if command -v tmux > /dev/null; then tmux_run; else say "tmux missing: not tried"; fi
if command -v Xvfb > /dev/null && command -v xterm > /dev/null && command -v xdotool > /dev/null &&
  command -v xwd > /dev/null && command -v convert > /dev/null; then
  xterm_run
else
  say "Xvfb, xterm, xdotool, xwd or ImageMagick missing: xterm not tried"
fi
[ $failed -eq 0 ] || exit 1
[ $ran -eq 1 ] || exit 77
say "pictures shown and pages back (captures in $work)"
