#!/usr/bin/env bash
# tools/study.sbatch for real: a one-node Slurm cluster of its own on localhost
# (munged, slurmctld and slurmd on ports and folders of their own), a 4-task
# job array study with --stats, --exact and --format table, a merge job that
# depends on it, and the merged files against the same study on one machine,
# byte for byte; then a 3-task experiment the same way. Every daemon it starts
# is stopped on exit.
#   slurm_study_test.sh TALVENOR_CLI STUDY_SBATCH
set -euo pipefail

cli=$(realpath "$1")
sbatch_script=$(realpath "$2")
skip() {
  echo "SKIPPED: $*"
  exit 77
}
[[ $(id -u) -eq 0 ]] || skip "starting munged, slurmctld and slurmd with SlurmUser=root needs root"
for program in munged slurmctld slurmd sbatch squeue scontrol; do
  command -v "$program" > /dev/null || skip "$program is missing: tools/install-deps.sh installs slurm-wlm and munge"
done

work=$(mktemp -d /tmp/talvenor-slurm.XXXXXX)
chmod 755 "$work"
pids=()
stop_daemons() {
  local status=$?
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2> /dev/null || true
  done
  if [[ $status -ne 0 && $status -ne 77 ]]; then
    for log in "$work"/*.log; do echo "== $log"; tail -n 20 "$log"; done
  fi
  rm -rf "$work"
}
trap stop_daemons EXIT

# Two free TCP ports for slurmctld and slurmd.
read -r ctld_port slurmd_port < <(python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(*[x.getsockname()[1] for x in s])')

dd if=/dev/urandom of="$work/munge.key" bs=1024 count=1 status=none
chmod 400 "$work/munge.key"
munged --foreground --force --key-file="$work/munge.key" --socket="$work/munge.socket" \
  --pid-file="$work/munged.pid" --log-file="$work/munged.log" --seed-file="$work/munged.seed" \
  > "$work/munged.out.log" 2>&1 &
pids+=($!)

cpus=$(($(nproc) < 4 ? $(nproc) : 4))
mkdir -p "$work/state" "$work/spool"
cat > "$work/slurm.conf" << CONF
ClusterName=talvenor
SlurmctldHost=localhost(127.0.0.1)
SlurmUser=root
SlurmdUser=root
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$work/munge.socket
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SwitchType=switch/none
NodeName=talvenor-node NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=study Nodes=talvenor-node Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$work/slurm.conf

for _ in $(seq 50); do [[ -S $work/munge.socket ]] && break; sleep 0.1; done
slurmctld -D -i -f "$SLURM_CONF" > "$work/slurmctld.out.log" 2>&1 &
pids+=($!)
slurmd -D -N talvenor-node -f "$SLURM_CONF" > "$work/slurmd.out.log" 2>&1 &
pids+=($!)
up=
for _ in $(seq 150); do
  if [[ $(sinfo -h -n talvenor-node -o %t 2> /dev/null) == idle* ]]; then up=1; break; fi
  sleep 0.2
done
[[ -n $up ]] || { echo "the node did not come up"; exit 1; }

# Submits an array of N tasks of study.sbatch into OUTDIR and a merge after it,
# and waits for both: run_array N OUTDIR [talvenor-cli arguments].
run_array() {
  local tasks=$1 out=$2
  shift 2
  local array merge
  array=$(sbatch --parsable --array=0-$((tasks - 1)) --cpus-per-task=1 --chdir="$work" \
    --output="$work/task-$(basename "$out")-%a.log" "$sbatch_script" "$out" "$@")
  merge=$(sbatch --parsable --dependency=afterany:"$array" --chdir="$work" --output="$work/merge-$(basename "$out").log" \
    --wrap="talvenor-cli merge '$out'")
  for _ in $(seq 600); do
    [[ -z $(squeue -h -j "$array,$merge" 2> /dev/null) ]] && break
    sleep 0.2
  done
  [[ -z $(squeue -h -j "$array,$merge") ]] || { echo "the jobs did not finish"; squeue; exit 1; }
}

study=(--seed 7 --seed-step 3 --trials 23 --objects 150 --radius 4 --format table --stats stats.tsv --exact exact.tsv)
mkdir -p "$work/one" "$work/out"
(cd "$work/one" && "$cli" "${study[@]}" --threads 2 > out.tsv)

export PATH=$(dirname "$cli"):$PATH
run_array 4 "$work/out" "${study[@]}"

status=0
for file in out.tsv stats.tsv exact.tsv; do
  if cmp -s "$work/one/$file" "$work/out/$file"; then
    echo "same: $file"
  else
    echo "DIFFERENT: $file"
    status=1
  fi
done
for shard in 0 1 2 3; do
  [[ -f $work/out/shard-$shard/shard.txt ]] || { echo "no manifest in shard-$shard"; status=1; }
done
[[ $status -eq 0 ]] && echo "4 shards on Slurm merged into the one-machine study"

cat > "$work/grid.toml" << 'GRID'
trials = 5
seed = 3
radius = [3, 6]
objects = [40, 80]
metrics = ["safe_distance", "region"]
GRID
"$cli" experiment "$work/grid.toml" --output-dir "$work/one-experiment" --threads 2 --region region.tsv
run_array 3 "$work/experiment" experiment "$work/grid.toml" --region region.tsv
for file in summary.tsv region.tsv; do
  if cmp -s "$work/one-experiment/$file" "$work/experiment/$file"; then
    echo "same: experiment $file"
  else
    echo "DIFFERENT: experiment $file"
    status=1
  fi
done
[[ $status -eq 0 ]] && echo "3 experiment shards on Slurm merged into the one-machine experiment"
exit $status
