#!/usr/bin/env bash
# Installs the Debian packages that the build, the game and the tests need.
# Idempotent: runs apt-get only when something is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-translations-l10n
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-charts-dev qt6-multimedia-dev
  qt6-svg-dev libqt6opengl6-dev libzip-dev libsqlite3-dev libssl-dev libbenchmark-dev libmspack-dev gcab
  fonts-liberation2 fonts-dejavu-core
  poppler-utils python3-xlrd
  # chmcmd (the help compiler) lies in fp-utils-3.2.2; fp-utils only depends on it
  fp-utils fp-utils-3.2.2 libchm-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
