#!/usr/bin/env bash
# Takes a picture of the program on the demo database inside a virtual X server.
#   scripts/screenshot.sh <out.png> [--open billing|reprocess] [--load] [--preview]
#   scripts/screenshot.sh --docs      every picture of docs/: the main window, the billing window
#                                     loaded, the reprocessing window, the preview of a save
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --docs ]; then
  scripts/screenshot.sh docs/main-window.png
  scripts/screenshot.sh docs/billing-window.png --open billing --load
  scripts/screenshot.sh docs/reprocess-window.png --open reprocess --load
  scripts/screenshot.sh docs/preview-window.png --open billing --load --preview
  exit 0
fi
out=$(realpath -m "$1")
shift
scripts/setup.sh
# The windows show the database's location: a neutral folder, not this machine's checkout.
demo=${FAT_DEMO_DIR:-/tmp/faturamento-demo}
mkdir -p "$demo"
build/tools/demo_db "$demo/demo.fdb"
printf '[BDADOS]\nDB=%s\nCHAVE=1\n[Banco]\nVersaoFirebird=3\n' "$demo/demo.fdb" > build/tools/screenshot.ini
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" build/tools/screenshot "$out" "$@"
