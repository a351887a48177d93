#!/usr/bin/env bash
# Installs the Debian 12 packages Skystilt builds and tests with; "install-deps.sh fuzz" adds the clang
# tool chain that scripts/fuzz.sh builds with.
# Idempotent and non-interactive: apt-get runs only when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ninja-build
  libsdl2-dev libgl-dev libbullet-dev libopenal-dev
  nlohmann-json3-dev libcurl4-openssl-dev libstb-dev libfmt-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  xvfb xauth
  # scripts/check-format.sh
  clang-format
  # tools/gen-sounds.py (music synthesis and Ogg Vorbis encoding) and scripts/audio-check.sh
  python3-numpy vorbis-tools sox
)
if [ "${1:-}" = "fuzz" ]; then
  PACKAGES+=(clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
