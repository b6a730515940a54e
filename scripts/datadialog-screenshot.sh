#!/usr/bin/env bash
# Makes docs/datadialog.png: the data dialog with every kind of bound control (entry, spin,
# radio choice, index lists, text lists, push buttons and a disable rule), shown in Wine's
# virtual desktop on a private X display and cut to the dialog's frame.
#   scripts/datadialog-screenshot.sh [output.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/datadialog.png}

. "$root/scripts/screenshot-session.sh"
screenshot_session_start datadialogshot
rect=$SHOT_WORK/rect.txt
wine "$SHOT_BUILD/tools/datadialogshot.exe" "$(winepath -w "$rect" 2>/dev/null)" \
  >/dev/null 2>&1 </dev/null &
screenshot_take "$rect" "$out"
