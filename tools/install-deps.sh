#!/bin/sh
# Installs every Debian package the game needs to build, run, test and generate its content.
# This list is the only place the packages are named.
set -e
PACKAGES="
build-essential cmake ninja-build ccache pkg-config git clang libclang-rt-14-dev
libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libepoxy-dev libegl-mesa0 libgl1-mesa-dri libegl1 libgles2
libmpg123-dev libcurl4-openssl-dev libboost-dev libssl-dev libenet-dev nlohmann-json3-dev libphysfs-dev libsqlite3-dev
libutf8proc-dev libfontconfig1-dev fonts-dejavu-core fonts-dejavu-extra
libgtest-dev libgmock-dev libbenchmark-dev libzip-dev
libcairo2-dev libwebp-dev libpng-dev libjpeg62-turbo-dev espeak-ng sox lame
"
SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends $missing
fi
