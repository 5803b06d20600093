#!/usr/bin/env bash
# The Debian package as a user gets it: built by CPack from this build
# folder's programs, installed by dpkg into an empty root, run from there, and
# removed again without a trace.
#   package_test.sh SOURCE_DIR BUILD_DIR VERSION HAS_PYTHON_MODULE
set -euo pipefail
source_dir=$1 build_dir=$2 version=$3 python_module=$4

if [[ $(id -u) -ne 0 ]]; then
  echo "skipped: installing a package into a root of its own needs root (dpkg --root)"
  exit 77
fi
for tool in dpkg dpkg-deb cpack man desktop-file-validate appstreamcli; do
  command -v "$tool" > /dev/null || { echo "skipped: no $tool"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "$1"
  failed=1
}

package=$work/talvenor_${version}_$(dpkg --print-architecture).deb
cpack --config "$build_dir/CPackConfig.cmake" -B "$work" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
[[ -f $package ]] || { echo "no $(basename "$package"):" "$work"/*.deb; exit 1; }
[[ $(dpkg-deb -f "$package" Version) == "$version" ]] || fail "the package's version is not $version"

# An empty root whose package database is this machine's: dpkg then checks the
# package's Depends against what is really installed here. Those packages'
# file lists are not copied, so dpkg warns about each; that is all it warns about.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
touch "$root/var/lib/dpkg/available"
dpkg_in_root() {
  dpkg --root="$root" "$@" > "$work/dpkg.log" 2>&1 || { grep -v 'files list file for package' "$work/dpkg.log"; exit 1; }
}
# A machine's dpkg may leave out manual pages and documentation (path-exclude,
# as slim container images do); the package is checked whole.
dpkg_in_root --path-include='/*' --install "$package"

usr=$root/usr
programs=$(ls "$usr/bin" | paste -sd ' ')
[[ $programs == "talvenor talvenor-cli" || $programs == "talvenor-cli" ]] || fail "usr/bin holds: $programs"
# A folder named as a whole path: not preceded by more of a path, followed by
# a '/' (a short source folder such as /p would otherwise match /python).
whole_path() { printf '(^|[^[:alnum:]_./-])%s/' "$(printf '%s' "$1" | sed 's/[][\\.^$*+?(){}|]/\\&/g')"; }
if references=$(grep -rlaE -e "$(whole_path "$source_dir")" -e "$(whole_path "$build_dir")" "$usr"); then
  fail "installed files that name the source or build folder: $references"
fi

for program in "$usr"/bin/*; do
  line=$("$program" --version)
  [[ $line == "$(basename "$program") $version (revision "* ]] || fail "$program --version: $line"
done

# A one-shard study through the installed job array script, which finds the
# installed talvenor-cli on PATH; its rows are the build's.
study=(--trials 3 --seed 7 --seed-step 1 --objects 20)
env -u TALVENOR_CLI PATH="$usr/bin:$PATH" SLURM_ARRAY_TASK_ID=0 SLURM_ARRAY_TASK_COUNT=1 SLURM_CPUS_PER_TASK=2 \
  bash "$usr/share/talvenor/study.sbatch" "$work/study" "${study[@]}" || fail "study.sbatch failed"
"$build_dir/cli/talvenor-cli" "${study[@]}" > "$work/rows.tsv"
cmp -s "$work/rows.tsv" "$work/study/shard-0/out.tsv" || fail "the installed study's rows differ from the build's"
[[ -f $work/study/shard-0/shard.txt ]] || fail "the installed study wrote no shard.txt"

for page in "$usr"/share/man/man1/*.1.gz; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null)
  [[ -z $warnings ]] || fail "$page: $warnings"
done
[[ $(ls "$usr/share/man/man1" | wc -l) -eq $(ls "$usr/bin" | wc -l) ]] || fail "not one manual page per program"
bash -c "source '$usr/share/bash-completion/completions/talvenor-cli' && complete -p talvenor-cli" > /dev/null ||
  fail "the completion does not register for talvenor-cli"

if [[ -x $usr/bin/talvenor ]]; then
  for entry in "$usr"/share/applications/*.desktop; do
    desktop-file-validate "$entry" || fail "$entry is not a valid desktop entry"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [[ -f $usr/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "no icon $icon for $entry"
    [[ -x $usr/bin/$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry") ]] || fail "$entry runs no installed program"
  done
  appstreamcli validate --no-net "$usr"/share/metainfo/*.metainfo.xml > "$work/appstream.log" 2>&1 ||
    fail "AppStream: $(cat "$work/appstream.log")"
fi

if [[ $python_module == 1 ]]; then
  module=$(cd "$work" && PYTHONPATH=$usr/lib/python3/dist-packages PYTHONDONTWRITEBYTECODE=1 \
    /usr/bin/python3 -c 'import talvenor; print(talvenor.__file__)') || fail "import talvenor failed"
  [[ ${module:-} == "$usr"/* ]] || fail "talvenor was imported from ${module:-nowhere}, not the installed package"
fi

dpkg_in_root --remove talvenor
left=$(find "$root" -mindepth 1 -path "$root/var" -prune -o -print)
[[ -z $left ]] || fail "left after removal: $left"
exit $failed
