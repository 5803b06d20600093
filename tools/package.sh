#!/usr/bin/env bash
# Builds the Debian package talvenor_VERSION_ARCH.deb from a normal build
# folder (configured and built first when needed) and checks it with lintian:
#   tools/package.sh [BUILD_FOLDER [OUTPUT_FOLDER]]     (defaults: build, build)
# Prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-build}
output=${2:-$folder}

if grep -qs '^TALVENOR_\(SANITIZE\|FUZZ\):BOOL=ON' "$folder/CMakeCache.txt"; then
  echo "package.sh: $folder is a sanitizer or fuzzing build; package a normal one" >&2
  exit 2
fi
bash tools/build.sh "$folder"
cpack --config "$folder/CPackConfig.cmake" -B "$output" > /dev/null
rm -rf "$output/_CPack_Packages"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$folder/CPackConfig.cmake")
package=$output/talvenor_${version}_$(dpkg --print-architecture).deb
# Lintian warns that it runs as root, which a container often is; its errors fail the package.
lintian --fail-on error "$package" 2> >(grep -v 'running with root privileges' >&2)
echo "$package"
