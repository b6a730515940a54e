#!/usr/bin/env bash
# Screenshots of the wizard frame in each language, shown in Wine's virtual desktop on a
# private X display (each in its language's code page) and cut to the frame.
#
#   scripts/wizard-screenshots.sh [options] [language ...]   (english german french hungarian)
#
# Without options the frame shows a sample folder page: docs/screenshots/wizard-<language>.png.
# A page of the language libraries is shown with
#   --page ID        its dialog template id
#   --title ID       text id of the header title (optional)
#   --subtitle ID    text id of the header subtitle (optional)
#   --place P        where the page stands in the wizard: first, middle (default) or last
#   --name NAME      file names NAME-<language>.png (default: page<ID>)
# With WIZARD_DPI=120 (or another resolution) the screen has that many dots per inch and the
# files end in -<dpi>dpi.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
outdir=$root/docs/screenshots

tool_options=()
name=wizard
languages=()
while [ $# -gt 0 ]; do
  case $1 in
    --page) tool_options+=(/page "$2"); [ "$name" != wizard ] || name=page$2; shift 2 ;;
    --title) tool_options+=(/title "$2"); shift 2 ;;
    --subtitle) tool_options+=(/subtitle "$2"); shift 2 ;;
    --place) tool_options+=(/place "$2"); shift 2 ;;
    --name) name=$2; shift 2 ;;
    -*) echo "Unknown option: $1" >&2; exit 2 ;;
    *) languages+=("$1"); shift ;;
  esac
done
[ ${#languages[@]} -gt 0 ] || languages=(english german french hungarian)
dpi=${WIZARD_DPI:-96}
suffix=""
[ "$dpi" = 96 ] || suffix="-${dpi}dpi"

# language id and a locale whose ANSI code page is the language library's
declare -A language_id=([english]=9 [german]=7 [french]=12 [hungarian]=14)
declare -A locale=([english]=en_US.UTF-8 [german]=de_DE.UTF-8 [french]=fr_FR.UTF-8
                   [hungarian]=hu_HU.UTF-8)
for language in "${languages[@]}"; do
  [ -n "${language_id[$language]:-}" ] || { echo "Unknown language: $language" >&2; exit 2; }
done

. "$root/scripts/screenshot-session.sh"
screenshot_session_start wizardshot setupenglish setupgerman setupfrench setuphungarian
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1

for language in "${languages[@]}"; do
  rect=$SHOT_WORK/rect-$language.txt
  LC_ALL=${locale[$language]} wine "$SHOT_BUILD/tools/wizardshot.exe" \
    "$(winepath -w "$SHOT_BUILD/dist/setup$language.dll" 2>/dev/null)" "${language_id[$language]}" \
    "$(winepath -w "$rect" 2>/dev/null)" "${tool_options[@]}" >/dev/null 2>&1 </dev/null &
  shot=$!
  screenshot_take "$rect" "$outdir/$name-$language$suffix.png"
  # The tool ends once its rectangle file is gone.
  rm -f "$rect"
  wait "$shot" || true
done
