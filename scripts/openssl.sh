#!/usr/bin/env bash
# Builds OpenSSL's libcrypto for one mingw architecture from Debian's openssl source package
# and prints the folder that holds it (include/ and lib/libcrypto.a):
#
#   scripts/openssl.sh x86_64|i686
#
# The build is cached outside the checkout by source version and architecture
# ($ZOLAN_OPENSSL_CACHE, default /var/cache/zolan as root, else ~/.cache/zolan), so a second
# run only looks the version up and prints the folder. All progress goes to stderr.
set -euo pipefail

arch=${1:?usage: openssl.sh x86_64|i686}
case $arch in
  x86_64) target=mingw64; triplet=x86_64-w64-mingw32 ;;
  i686)   target=mingw;   triplet=i686-w64-mingw32 ;;
  *) echo "openssl.sh: unknown architecture $arch" >&2; exit 2 ;;
esac

if [ "$(id -u)" -eq 0 ]; then
  sudo=""; default_cache=/var/cache/zolan
else
  sudo="sudo"; default_cache=${XDG_CACHE_HOME:-$HOME/.cache}/zolan
fi
cache=${ZOLAN_OPENSSL_CACHE:-$default_cache}
mkdir -p "$cache"

# Source entries: the machine's own entry for its main suite, as deb-src. The entry is copied
# from the machine's configuration at run time, so no archive address is kept here.
src_list=/etc/apt/sources.list.d/zolan-deb-src.sources
source_version() {
  apt-cache showsrc openssl 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -n 1 || true
}
version=$(source_version)
if [ -z "$version" ]; then
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  stanza=""
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    stanza=$(awk -v suite="$codename" '
      BEGIN { RS = ""; FS = "\n" }
      {
        main = 0
        for (i = 1; i <= NF; i++)
          if ($i ~ /^Suites:/) { n = split($i, s, /[ \t]+/); for (j = 2; j <= n; j++) if (s[j] == suite) main = 1 }
        if (main) {
          for (i = 1; i <= NF; i++) { if ($i ~ /^Types:/) $i = "Types: deb-src"; print $i }
          exit
        }
      }' /etc/apt/sources.list.d/debian.sources)
  fi
  if [ -n "$stanza" ]; then
    printf '%s\n' "$stanza" | $sudo tee "$src_list" >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    grep -E "^deb[[:space:]].*[[:space:]]$codename[[:space:]]" /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $sudo tee /etc/apt/sources.list.d/zolan-deb-src.list >/dev/null
  fi
  echo "openssl.sh: reading the source package lists" >&2
  $sudo apt-get update -qq >&2
  version=$(source_version)
  [ -n "$version" ] || { echo "openssl.sh: no source package for openssl" >&2; exit 1; }
fi

out=$cache/openssl-$version-$arch
if [ -f "$out/.complete" ]; then
  echo "$out"
  exit 0
fi

# Two checkouts building at once must not share a half-made folder.
exec 9>"$cache/openssl.lock"
flock 9
if [ -f "$out/.complete" ]; then
  echo "$out"
  exit 0
fi

echo "openssl.sh: building libcrypto $version for $arch (a few minutes, once)" >&2
work=$(mktemp -d "$cache/openssl-build.XXXXXX")
# apt fetches as its own user when it can write the folder (else it warns and fetches as root).
[ -n "$sudo" ] || ! id _apt >/dev/null 2>&1 || chown _apt "$work"
trap 'rm -rf "$work"' EXIT
(
  cd "$work"
  apt-get source --download-only -qq "openssl=$version" >&2
  orig=$(ls openssl_*.orig.tar.* | head -n 1)
  mkdir src
  tar -xf "$orig" -C src --strip-components=1
  cd src
  ./Configure "$target" no-shared no-asm no-threads no-tests no-engine no-dso no-async no-sock \
    no-ui-console no-module no-legacy --cross-compile-prefix="$triplet-" >&2
  make -j "$(nproc)" build_generated >&2
  make -j "$(nproc)" libcrypto.a >&2
)
rm -rf "$out"
mkdir -p "$out/lib"
cp "$work/src/libcrypto.a" "$out/lib/"
cp -r "$work/src/include" "$out/"
touch "$out/.complete"
echo "$out"
