#!/usr/bin/env bash
# Installs what is missing, builds, and starts the Talvenor window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh build
exec build/app/talvenor "$@"
