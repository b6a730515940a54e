#!/usr/bin/env bash
# Makes docs/screenshots/order-<nn>-<language>.png: the eleven pages of the order form
# (setup.exe /ORDER with the sample order.cfg of order/sample/) in each language, filled in
# as a customer would, shown in Wine's virtual desktop on a private X display and cut to the
# wizard frame.
#   scripts/order-screenshots.sh [language ...]   (english german french hungarian)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
outdir=$root/docs/screenshots

. "$root/scripts/screenshot-session.sh"
screenshot_languages "$@"
screenshot_session_start ordershot setup_exe setupenglish setupgerman setupfrench setuphungarian

for language in "${SHOT_LANGUAGES[@]}"; do
  folder=$SHOT_WORK/$language
  mkdir -p "$folder"
  cp "$SHOT_BUILD"/dist/setup.exe "$SHOT_BUILD"/dist/setup*.dll "$root"/order/sample/*.cfg "$folder/"
  prefix=$SHOT_WORK/rect-$language
  LC_ALL=${SHOT_LOCALE[$language]} wine "$SHOT_BUILD/tools/ordershot.exe" \
    "$(winepath -w "$folder" 2>/dev/null)" "${SHOT_LANG_OPTION[$language]}" \
    "$(winepath -w "$prefix" 2>/dev/null)" >/dev/null 2>&1 </dev/null &
  walker=$!
  for n in 01 02 03 04 05 06 07 08 09 10 11; do
    screenshot_take "$prefix-$n.txt" "$outdir/order-$n-$language.png"
    # The walker goes on to the next page once its rectangle file is gone.
    rm -f "$prefix-$n.txt"
  done
  wait "$walker" || { echo "The order form of $language did not end cleanly." >&2; exit 1; }
done
