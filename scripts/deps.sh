#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and any named as arguments (the
# benchmarks' extra tools). Idempotent: asks apt only for what is missing, so a second run
# costs nothing.
set -euo pipefail

packages=(
  cmake make python3 perl dpkg-dev openssl
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  libz-mingw-w64-dev googletest
  wine wine64 fonts-wine xvfb xauth imagemagick x11-utils
  python3-aiosmtpd
  clang libclang-rt-14-dev zlib1g-dev
  osslsigncode
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
