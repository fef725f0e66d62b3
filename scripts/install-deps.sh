#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and its benchmarks need. As root it installs
# what is missing with apt; otherwise it names the packages to install and fails.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  libsdl2-dev libepoxy-dev libbullet-dev libsqlite3-dev libglm-dev
  nlohmann-json3-dev libcli11-dev libspdlog-dev libfmt-dev libstb-dev fonts-dejavu-core
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libgl1-mesa-dri libegl-mesa0 libegl1
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
