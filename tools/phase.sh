# Sourced by the test scripts: phase NAME COMMAND... runs the command and then
# prints the processor time it took (user and system, over all its processes),
# since processor time, not the wall clock, is what a CI run is budgeted in.
phase() {
  local name=$1
  shift
  echo "== $name"
  local TIMEFORMAT="== $name: %0R s wall, %0U s user + %0S s system"
  time "$@"
}
