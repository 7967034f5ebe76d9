#!/bin/sh
# The web edition's browser test: exports the demo and the fixture, installs
# the pinned browser driver with npm ci (once, and again when the lock file
# changes) and runs browser_test.cjs against the system's Chromium.
# Usage: browser_test.sh READER DUMP BUILD READER_SCREENS WORK [SCREENSHOT]
set -eu
reader=$1 dump=$2 build=$3 screens=$4 work=$5 screenshot=${6:-}
here=$(cd "$(dirname "$0")" && pwd)

chromium=$(command -v chromium-headless-shell || command -v chromium || true)
if [ -z "$chromium" ] || ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "the browser test needs chromium-headless-shell (or chromium), nodejs and npm: scripts/deps test installs them" >&2
  exit 1
fi

mkdir -p "$work/node"
if ! cmp -s "$here/package-lock.json" "$work/node/package-lock.json" ||
   [ ! -d "$work/node/node_modules/playwright-core" ]; then
  cp "$here/package.json" "$here/package-lock.json" "$work/node/"
  (cd "$work/node" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi

"$build" "$here/fixture.lzm" -o "$work/fixture" >/dev/null
"$dump" --force --html "$work/demo-site" "$reader" >/dev/null
"$dump" --force --html "$work/fixture-site" "$work/fixture" >/dev/null
# A chapter longer than any the demo has, whose last line says so.
{ printf ':: Sommaire\n@keybar\n'; seq 1 6000 | sed 's/^/  Ligne /'
  printf '  La derni\303\250re ligne <fin>.\n'; } >"$work/long.lzm"
"$build" "$work/long.lzm" -o "$work/long" >/dev/null
"$dump" --force --html "$work/long-site" "$work/long" >/dev/null

LISEZMOI_NODE_MODULES="$work/node/node_modules" LISEZMOI_CHROMIUM="$chromium" \
LISEZMOI_READER_SCREENS="$screens" LISEZMOI_DEMO="$reader" LISEZMOI_DEMO_SITE="$work/demo-site" \
LISEZMOI_FIXTURE="$work/fixture" LISEZMOI_FIXTURE_SITE="$work/fixture-site" \
LISEZMOI_LONG_SITE="$work/long-site" \
LISEZMOI_SCREENSHOT="$screenshot" \
  exec node --test "$here/browser_test.cjs"
