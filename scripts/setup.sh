#!/usr/bin/env bash
# Installs what the product needs on Debian 12 (only what is missing), then configures and
# builds it in build/. Runs as root or through sudo.
#   FAT_SETUP_PACKAGES_ONLY=1 scripts/setup.sh   installs the packages and stops (fresh-check.sh
#                                                 does this while it still has a network)
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake pkg-config
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
  qt6-base-dev qt6-translations-l10n libgl-dev libcurl4-openssl-dev zlib1g-dev
  # Qt Charts; its CMake package needs Qt OpenGL's, which the charts package does not pull in.
  qt6-charts-dev libqt6opengl6-dev
  googletest libgtest-dev
  # The tests read the text of the PDFs the program prints with pdftotext.
  poppler-utils
  clang-14 libclang-rt-14-dev
  libasan8 libubsan1 liblsan0
  # The sanitizer pass names the frames of its reports with llvm-symbolizer, and the dynamic
  # loader's own functions (which its leak suppressions name) only with the C library's debug
  # symbols.
  llvm-14 libc6-dbg
  xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  # The server package must not try to start a service while it is installed.
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

[ "${FAT_SETUP_PACKAGES_ONLY:-0}" = 1 ] && exit 0

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_EXTRA_ARGS:-} >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
