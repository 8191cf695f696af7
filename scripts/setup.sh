#!/usr/bin/env bash
# Installs every Debian package the project needs (scripts/packages.txt) and
# configures and builds it into build/. Safe to run again: apt-get skips what is
# already installed and the build is incremental.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${FUNDSCORER_BUILD_DIR:-$here/build}"
build_type="${FUNDSCORER_BUILD_TYPE:-RelWithDebInfo}"

install_packages() {
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    mapfile -t packages < <(grep -v '^\s*#' "$here/scripts/packages.txt" | sed '/^\s*$/d')
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ "${#missing[@]}" -eq 0 ]; then return 0; fi
    echo "Installing: ${missing[*]}"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

if [ "${FUNDSCORER_SKIP_PACKAGES:-0}" != "1" ]; then install_packages; fi

cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" ${FUNDSCORER_CMAKE_ARGS:-}
cmake --build "$build_dir" -j "$(nproc)"
