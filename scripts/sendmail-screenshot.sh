#!/usr/bin/env bash
# Makes docs/screenshots/senddialog-<language>.png: the send-mail dialog (template 2090) of
# each language library with a sample order mail, shown in Wine's virtual desktop on a
# private X display and cut to the dialog's frame.
#   scripts/sendmail-screenshot.sh [output folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/screenshots}

. "$root/scripts/screenshot-session.sh"
screenshot_session_start sendmailshot setupenglish setupgerman setupfrench setuphungarian

for entry in english:9 german:7 french:12 hungarian:14; do
  language=${entry%%:*}
  id=${entry##*:}
  rect=$SHOT_WORK/rect-$language.txt
  wine "$SHOT_BUILD/tools/sendmailshot.exe" \
    "$(winepath -w "$SHOT_BUILD/dist/setup$language.dll" 2>/dev/null)" "$id" \
    "$(winepath -w "$rect" 2>/dev/null)" >/dev/null 2>&1 </dev/null &
  shown=$!
  screenshot_take "$rect" "$out/senddialog-$language.png"
  # The dialog runs until it is closed: end this one before the next language shows its own.
  kill "$shown" 2>/dev/null || true
  wait "$shown" 2>/dev/null || true
done
