# Sourced by the scripts: set-up steps that say what they do, one line each
# on standard error with the time they took. A step's own output goes to a
# log file under the build tree; when the step fails, its last lines and the
# log's path are shown.
#   step NAME "what it does" command [args...]       output only in the log
#   step_live NAME "what it does" command [args...]  output shown and logged
ORVANE_LOG_DIR=${ORVANE_LOG_DIR:-$root/build/logs}

_step_now_ms() { echo $(($(date +%s%N) / 1000000)); }
_step_seconds() { printf '%d.%d s' $(($1 / 1000)) $((($1 % 1000) / 100)); }

_step_failed() {
  local what=$1 log=$2 rc=$3
  {
    echo "failed: $what (exit code $rc); last lines of $log:"
    tail -n 25 "$log" | sed 's/^/  | /'
  } >&2
  exit "$rc"
}

_step() {
  local mode=$1 name=$2 what=$3
  shift 3
  mkdir -p "$ORVANE_LOG_DIR"
  local log="$ORVANE_LOG_DIR/$name.log" start rc=0 took
  start=$(_step_now_ms)
  if [ "$mode" = live ]; then
    echo "$what ..." >&2
    "$@" </dev/null 2>&1 | tee "$log" >&2 || rc=$?
  else
    printf '%s ... ' "$what" >&2
    "$@" >"$log" 2>&1 </dev/null || rc=$?
    [ "$rc" = 0 ] || echo >&2
  fi
  [ "$rc" = 0 ] || _step_failed "$what" "$log" "$rc"
  took=$(_step_seconds $(($(_step_now_ms) - start)))
  if [ "$mode" = live ]; then echo "$what: done, $took" >&2; else echo "$took" >&2; fi
}

step() { _step quiet "$@"; }
step_live() { _step live "$@"; }
