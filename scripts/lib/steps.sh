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

step() {
  local name=$1 what=$2
  shift 2
  mkdir -p "$ORVANE_LOG_DIR"
  local log="$ORVANE_LOG_DIR/$name.log" start rc=0
  start=$(_step_now_ms)
  printf '%s ... ' "$what" >&2
  "$@" >"$log" 2>&1 </dev/null || rc=$?
  if [ "$rc" != 0 ]; then
    echo >&2
    _step_failed "$what" "$log" "$rc"
  fi
  echo "$(_step_seconds $(($(_step_now_ms) - start)))" >&2
}

step_live() {
  local name=$1 what=$2
  shift 2
  mkdir -p "$ORVANE_LOG_DIR"
  local log="$ORVANE_LOG_DIR/$name.log" start rc=0
  start=$(_step_now_ms)
  echo "$what ..." >&2
  "$@" </dev/null 2>&1 | tee "$log" >&2 || rc=$?
  [ "$rc" = 0 ] || _step_failed "$what" "$log" "$rc"
  echo "$what: done, $(_step_seconds $(($(_step_now_ms) - start)))" >&2
}
