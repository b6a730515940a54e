# Sourced by the screenshot scripts: builds the programs they show, runs them in a private
# wine session with Wine's own fonts and its virtual desktop (which draws the window frames a
# window manager would draw), and cuts each screenshot to the rectangle the program reports.
#
#   . scripts/screenshot-session.sh
#   screenshot_session_start <build target>...    # sets SHOT_BUILD (the x86_64 build tree)
#                                                 # and SHOT_WORK (a scratch folder)
#   program ... "$(winepath -w "$rect")" &        # writes "x y width height" to $rect once shown
#   screenshot_take "$rect" out.png               # waits for $rect, shoots and crops
#   screenshot_languages [language ...]           # sets SHOT_LANGUAGES (all four by default)
#
# Per language: SHOT_LANG_OPTION (the /LANG: value), SHOT_LANG_ID (the language id) and
# SHOT_LOCALE (a locale whose ANSI code page is the language library's).
#
# The session (X display, wineserver, scratch folder) ends with the calling script.

_shot_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

declare -A SHOT_LANG_OPTION=([english]=ENGL [german]=GER [french]=FRENCH [hungarian]=HUNGARIAN)
declare -A SHOT_LANG_ID=([english]=9 [german]=7 [french]=12 [hungarian]=14)
declare -A SHOT_LOCALE=([english]=en_US.UTF-8 [german]=de_DE.UTF-8 [french]=fr_FR.UTF-8
                        [hungarian]=hu_HU.UTF-8)

# The languages asked for, or all four; an unknown one ends the script before anything is
# built.
screenshot_languages() {
  SHOT_LANGUAGES=("$@")
  [ ${#SHOT_LANGUAGES[@]} -gt 0 ] || SHOT_LANGUAGES=(english german french hungarian)
  local language
  for language in "${SHOT_LANGUAGES[@]}"; do
    [ -n "${SHOT_LANG_OPTION[$language]:-}" ] || { echo "Unknown language: $language" >&2; exit 2; }
  done
}

screenshot_session_start() {
  local build_root=${ZOLAN_BUILD_ROOT:-$_shot_root/build}
  SHOT_BUILD=$build_root/x86_64
  # The dependencies include Wine's own fonts: Tahoma for the dialog font, Marlett for the
  # caption buttons.
  "$_shot_root/scripts/deps.sh"
  # Configured every time: a build tree made before a tool existed learns about it.
  local openssl
  openssl=$("$_shot_root/scripts/openssl.sh" x86_64)
  cmake -S "$_shot_root" -B "$SHOT_BUILD" \
        -DCMAKE_TOOLCHAIN_FILE="$_shot_root/cmake/toolchain-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DZOLAN_OPENSSL_ROOT="$openssl" >/dev/null
  cmake --build "$SHOT_BUILD" -j "$(nproc)" --target "$@" >/dev/null

  . "$_shot_root/scripts/wine-session.sh"
  SHOT_WORK=$(mktemp -d)
  trap '_screenshot_session_stop' EXIT
  wine_session_start "$SHOT_BUILD"
  wine_session_screenshot_desktop
}

_screenshot_session_stop() {
  wine_session_stop
  rm -rf "$SHOT_WORK"
}

# Waits (30 s at most) for the rectangle file, lets the last paint land, shoots the screen and
# cuts it to the rectangle.
screenshot_take() {
  local rect=$1 out=$2
  local _
  for _ in $(seq 1 300); do
    [ -s "$rect" ] && break
    sleep 0.1
  done
  [ -s "$rect" ] || { echo "No window came up for $out." >&2; return 1; }
  sleep 1
  local x y w h
  read -r x y w h <"$rect"
  import -window root "$SHOT_WORK/screen.png"
  mkdir -p "$(dirname "$out")"
  convert "$SHOT_WORK/screen.png" -crop "${w}x${h}+${x}+${y}" +repage "$out"
  echo "Wrote $out (${w}x${h})"
}
