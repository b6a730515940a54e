#!/usr/bin/env bash
# Screenshots of the two pages of the built-in Orq hook in each language, inside the wizard
# frame: docs/screenshots/orq-userfolder-<language>.png (template 2010) and
# docs/screenshots/orq-defaultconfig-<language>.png (template 2011).
#
#   scripts/orqpages-screenshots.sh [language ...]   (english german french hungarian)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/wizard-screenshots.sh" --page 2010 --title 2920 --subtitle 2921 --name orq-userfolder "$@"
"$root/scripts/wizard-screenshots.sh" --page 2011 --title 2922 --subtitle 2923 --name orq-defaultconfig "$@"
