#!/usr/bin/env bash
# Installs the Debian packages Talvenor builds, runs and tests with, when any
# is missing. Quick and silent when everything is there. Given packages, it
# installs those instead (tools/datasets.sh asks for R this way).
set -euo pipefail

packages=(
  g++ cmake ninja-build                  # the toolchain
  qt6-base-dev qt6-qpa-plugins           # the window
  qt6-svg-dev                            # the Explorer's SVG export (QSvgGenerator)
  libxcb1-dev                            # the window's own X11 calls (Qt uses it too)
  fonts-liberation                       # a sans-serif with the metrics the layout was drawn for
  libgtest-dev libbenchmark-dev          # tests and benchmarks
  python3 python3-pil locales            # the bitmap check and the comma-locale check
  clang libclang-rt-14-dev               # the libFuzzer targets (clang's fuzzer and sanitizer runtimes)
  util-linux                             # setpriv and prlimit for the command line's fault cases
  xvfb openbox x11-utils xdotool         # the window's tests under a real X server
  librsvg2-bin gnuplot-nox               # rendering the region SVG in its test; the README's plots
  slurm-wlm munge                        # the one-node cluster the job-array script is tested on
  libcgal-dev libgmp-dev                 # exact geometry: GMP for the kernels' exact fallbacks, CGAL's Delaunay triangulation for the region (and its judge in the tests)
  libmpfr-dev libboost-dev               # CGAL's own dependencies (Boost's headers, MPFR); the circle kernel test's judge: multiple-precision floats through Boost
  libtomlplusplus-dev                    # experiment files (TOML)
  libssl-dev                             # SHA-256 of shard files (OpenSSL's libcrypto)
  pybind11-dev python3-dev               # the Python module
  python3-numpy python3-pandas           # its arrays and tables
  python3-matplotlib python3-pytest      # its figures and its tests
  help2man                               # manual pages from the programs' own --help
  dpkg-dev lintian                       # the Debian package and its checks
  file man-db                            # CPack's search for the programs to run dpkg-shlibdeps on; man -l in the tests
  desktop-file-utils appstream           # validating the desktop entry and the AppStream metadata
  time                                   # GNU time: the performance report's peak memory of talvenor-cli
)

[[ $# -gt 0 ]] && packages=("$@")

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
