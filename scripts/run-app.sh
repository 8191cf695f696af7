#!/usr/bin/env bash
# Sets everything up, builds and starts the application.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
exec "${FUNDSCORER_BUILD_DIR:-$here/build}/src/app/fundscorer" "$@"
