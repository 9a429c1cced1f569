#!/usr/bin/env bash
# Runs a Windows program in the build tree's Wine prefix:
#   wine-run.sh PREFIX PROGRAM [ARGS...]
# The exit code is the program's. Its output goes through a file: Wine's
# service processes and programs the tests start outlive the program and
# would keep a pipe open, so a test runner reading one would never see the
# end.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1
shift
# shellcheck source=tests/wine/wine-env.sh
. "$here/wine-env.sh" "$prefix"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$ORVANE_WINE" "$@" </dev/null >"$log" 2>&1
rc=$?
cat "$log"
exit $rc
