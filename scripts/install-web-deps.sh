#!/usr/bin/env bash
# Installs the Debian packages that the browser build and its tests need (on top of install-deps.sh):
# emscripten to compile, dpkg-dev and xz-utils to unpack the libraries' source packages, tcl for
# SQLite's source generator, chromium to run the build in a real browser, fonttools to cut the CJK
# font down for the browser app's font pack. The native build never needs these.
# python3-munkres and python3-unicodedata2 are alternatives that fonttools' library accepts in place
# of python3-scipy and python3-all; named here, apt takes them (16 MB to fetch) rather than SciPy, its
# compiler and Boost's headers (46 MB).
# Idempotent: when everything is already there it returns after one dpkg query and a link check.
set -euo pipefail

packages=(emscripten dpkg-dev xz-utils tcl chromium fonttools python3-munkres python3-unicodedata2)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Debian's emscripten finds its JavaScript parser (node-acorn, in /usr/share/nodejs) through the
# module path of Debian's own node. A node from elsewhere (nodesource's, for instance) does not
# search /usr/share/nodejs, so emcc's optimiser fails with "Cannot find module 'acorn'". A link in
# emscripten's own tree makes the parser visible to emscripten's scripts alone, whatever node runs
# them, and leaves node's search path for every other program as it was.
acorn_link=/usr/share/emscripten/node_modules/acorn
needs_link() { [ -d /usr/share/nodejs/acorn ] && [ ! -e "$acorn_link" ]; }

if [ ${#missing[@]} -eq 0 ] && ! needs_link; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install-web-deps: run as root (or install: ${missing[*]:-nothing}; link $acorn_link -> /usr/share/nodejs/acorn)" >&2
  exit 1
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-web-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if needs_link; then
  mkdir -p "$(dirname "$acorn_link")"
  ln -s /usr/share/nodejs/acorn "$acorn_link"
  echo "install-web-deps: linked $acorn_link -> /usr/share/nodejs/acorn"
fi
