#!/usr/bin/env bash
#SBATCH --job-name=talvenor-study
#SBATCH --cpus-per-task=1
# A Talvenor study or experiment as a Slurm job array: task K of N runs shard
# K/N of it.
#
#   sbatch --array=0-(N-1) [--cpus-per-task=C] tools/study.sbatch OUTDIR [talvenor-cli options]
#   sbatch --array=0-(N-1) tools/study.sbatch OUTDIR experiment FILE [experiment options]
#
# Task K writes its standard output to OUTDIR/shard-K/out.tsv and every study
# file the options name into OUTDIR/shard-K/ under its base name, with its
# manifest shard.txt, on as many threads as the task was allotted CPUs. Then
#   talvenor-cli merge OUTDIR
# (for example as a job depending on the array: --dependency=afterany:JOBID)
# writes the whole study's files into OUTDIR (an experiment's summary, too).
# Progress lines go to the task's log every few seconds (--progress).
#
# talvenor-cli is $TALVENOR_CLI if set, else the one on PATH, else this
# checkout's build (build/cli/talvenor-cli).
set -euo pipefail

if [[ $# -lt 1 || -z ${SLURM_ARRAY_TASK_ID:-} || -z ${SLURM_ARRAY_TASK_COUNT:-} ]]; then
  echo "usage: sbatch --array=0-(N-1) $0 OUTDIR [talvenor-cli options]" >&2
  exit 2
fi
outdir=$1
shift
shard=$SLURM_ARRAY_TASK_ID
shards=$SLURM_ARRAY_TASK_COUNT
if [[ ${SLURM_ARRAY_TASK_MIN:-0} -ne 0 || ${SLURM_ARRAY_TASK_MAX:-$((shards - 1))} -ne $((shards - 1)) ]]; then
  echo "study.sbatch: the array must be 0-$((shards - 1)), one task per shard" >&2
  exit 2
fi

find_cli() {
  if [[ -n ${TALVENOR_CLI:-} ]]; then
    echo "$TALVENOR_CLI"
  elif command -v talvenor-cli > /dev/null; then
    command -v talvenor-cli
  else
    # Slurm runs a copy of this script: the checkout is where it was submitted from.
    local script
    script=$(scontrol show job "$SLURM_JOB_ID" 2> /dev/null | sed -n 's/^ *Command=\([^ ]*\).*/\1/p' | head -n 1)
    local checkout
    checkout=$(cd "$(dirname "${script:-$0}")/.." 2> /dev/null && pwd || true)
    for candidate in "$checkout/build/cli/talvenor-cli" "${SLURM_SUBMIT_DIR:-.}/build/cli/talvenor-cli"; do
      [[ -x $candidate ]] && { echo "$candidate"; return; }
    done
    echo "study.sbatch: no talvenor-cli on PATH nor in the checkout's build" >&2
    return 1
  fi
}
cli=$(find_cli)

# The CPUs Slurm allotted to this task.
threads=${SLURM_CPUS_PER_TASK:-${SLURM_CPUS_ON_NODE:-$(nproc)}}

folder=$outdir/shard-$shard
mkdir -p "$folder"
# A trial's error ends the shard with status 1 after its files and manifest are
# written; the merge reports it as the whole study would. A study's rows go to
# out.tsv as every study file goes to its name, replaced only when complete: a
# rerun that fails leaves the old shard whole, never an emptied out.tsv that
# the old manifest would vouch for. An experiment prints no rows: its summary
# and figures are files of the shard.
shard_options=(--threads "$threads" --shard "$shard/$shards" --output-dir "$folder" --progress)
if [[ ${1:-} == experiment ]]; then
  exec "$cli" "$@" "${shard_options[@]}"
fi
exec "$cli" "$@" "${shard_options[@]}" --stdout-file "$folder/out.tsv"
