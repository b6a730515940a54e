#!/usr/bin/env bash
# Screenshots of the wizard frame in each language, shown in Wine's virtual desktop on a
# private X display (each in its language's code page) and cut to the frame.
#
#   scripts/wizard-screenshots.sh [options] [language ...]   (english german french hungarian)
#
# Without options the script shows the frame with a sample folder page
# (docs/screenshots/wizard-<language>.png) and then every step of the installer with its real
# page, for a demonstration product made here (docs/screenshots/install-<n>-<step>-<language>.png)
# whose package is the sample's setup.fil.
# A page of the language libraries is shown instead with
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
installer=1
while [ $# -gt 0 ]; do
  case $1 in
    --page) tool_options+=(/page "$2"); [ "$name" != wizard ] || name=page$2; installer=0; shift 2 ;;
    --title) tool_options+=(/title "$2"); shift 2 ;;
    --subtitle) tool_options+=(/subtitle "$2"); shift 2 ;;
    --place) tool_options+=(/place "$2"); shift 2 ;;
    --name) name=$2; shift 2 ;;
    -*) echo "Unknown option: $1" >&2; exit 2 ;;
    *) languages+=("$1"); shift ;;
  esac
done
dpi=${WIZARD_DPI:-96}
suffix=""
[ "$dpi" = 96 ] || suffix="-${dpi}dpi"

. "$root/scripts/screenshot-session.sh"
screenshot_languages "${languages[@]}"
screenshot_session_start wizardshot sample_dist
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1

# shoot <language> <file> <tool options>...: one frame, shown from the product folder.
shoot() {
  local language=$1 out=$2
  shift 2
  local rect=$SHOT_WORK/rect-$language.txt
  (cd "$product" && LC_ALL=${SHOT_LOCALE[$language]} wine "$SHOT_BUILD/tools/wizardshot.exe" \
    "$(winepath -w "$SHOT_BUILD/dist/setup$language.dll" 2>/dev/null)" "${SHOT_LANG_ID[$language]}" \
    "$(winepath -w "$rect" 2>/dev/null)" "$@" >/dev/null 2>&1 </dev/null) &
  local shot=$!
  screenshot_take "$rect" "$out"
  # The tool ends once its rectangle file is gone.
  rm -f "$rect"
  wait "$shot" || true
}

# cfg <code page> <line>: one line of a product file, in the code page of its language.
cfg() { printf '%s\r\n' "$2" | iconv -f UTF-8 -t "$1"; }

# The demonstration product: setup.cfg with language variants, an advertisement file and a
# French licence (English and German show the built-in agreements).
product=$SHOT_WORK/product
mkdir -p "$product"
{
  cfg CP1252 "AppName=Zolan Demo"
  cfg CP1252 "AppVersion=2.0"
  cfg CP1252 "IniKey=ZolanDemoScreenshots"
  cfg CP1252 "InstallPath=Zolan Demo"
  cfg CP1252 "IdIcon=1"
  cfg CP1252 "Advertise=news.adv"
  cfg CP1252 "StartmenuName=Zolan Demo"
  cfg CP1252 "StartmenuOpts=Zolan Demo;*zolanpad.exe|Zolan Demo help;zolanpad.htm"
  cfg CP1252 "DesktopIcon=2"
  cfg CP1252 "WelcomeMsg.en=Setup installs Zolan Demo 2.0 on your computer."
  cfg CP1252 "WelcomeMsg.de=Zolan Demo 2.0 wird auf Ihrem Computer installiert."
  cfg CP1252 "WelcomeMsg.fr=Zolan Demo 2.0 va être installé sur votre ordinateur."
  cfg CP1250 "WelcomeMsg.hu=A Zolan Demo 2.0 telepítése a számítógépére."
  cfg CP1252 "FinishMsg.en=Zolan Demo is ready to use. You find it in the Start menu under Zolan Demo.\n\nThank you for choosing our software."
  cfg CP1252 "FinishMsg.de=Zolan Demo ist bereit. Sie finden es im Startmenü unter Zolan Demo.\n\nDanke, dass Sie sich für unsere Software entschieden haben."
  cfg CP1252 "FinishMsg.fr=Zolan Demo est prêt. Vous le trouverez dans le menu Démarrer sous Zolan Demo.\n\nMerci d'avoir choisi notre logiciel."
  cfg CP1250 "FinishMsg.hu=A Zolan Demo használatra kész. A Start menüben, a Zolan Demo csoportban találja.\n\nKöszönjük, hogy a szoftverünket választotta."
} >"$product/setup.cfg"
{
  cfg CP1252 "Product=Zolan Organizer"
  cfg CP1252 "Url=https://www.example.com/organizer"
  cfg CP1252 "Description.en=Zolan Organizer keeps your appointments, contacts and notes in one place and reminds you in time. Try it free for 30 days."
  cfg CP1252 "Description.de=Zolan Organizer verwaltet Termine, Kontakte und Notizen an einem Ort und erinnert Sie rechtzeitig. Testen Sie ihn 30 Tage kostenlos."
  cfg CP1252 "Description.fr=Zolan Organizer réunit vos rendez-vous, vos contacts et vos notes et vous les rappelle à temps. Essayez-le gratuitement pendant 30 jours."
  cfg CP1250 "Description.hu=A Zolan Organizer egy helyen kezeli találkozóit, névjegyeit és jegyzeteit, és időben emlékezteti Önt. Próbálja ki 30 napig ingyen."
} >"$product/news.adv"
{
  cfg CP1252 "CONTRAT DE LICENCE DE \$PROGRAM"
  cfg CP1252 ""
  cfg CP1252 "Veuillez lire attentivement ce contrat avant d'installer le logiciel. En installant ou en utilisant le logiciel, vous acceptez d'être lié par ses conditions."
  cfg CP1252 ""
  cfg CP1252 "1. Licence. Le fabricant vous accorde le droit non exclusif et non transférable d'installer et d'utiliser une copie du logiciel sur un ordinateur."
  cfg CP1252 ""
  cfg CP1252 "2. Absence de garantie. Le logiciel est fourni tel quel."
} >"$product/LICENSEFR.TXT"
# The copy step extracts a real package: the sample product's.
cp "$SHOT_BUILD/dist/setup.fil" "$product/"

steps=(welcome licence folder copy links advertisement finish)
for language in "${SHOT_LANGUAGES[@]}"; do
  shoot "$language" "$outdir/$name-$language$suffix.png" "${tool_options[@]}"
  [ "$installer" = 1 ] || continue
  for n in 1 2 3 4 5 6 7; do
    shoot "$language" "$outdir/install-$n-${steps[$((n - 1))]}-$language$suffix.png" /step "$n"
    # The copy wrote an uninstall entry: the next language's welcome page would find the
    # demonstration installed.
    [ "$n" != 4 ] || wine reg delete 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZolanDemoScreenshots' /f >/dev/null 2>&1 || true
  done
done
