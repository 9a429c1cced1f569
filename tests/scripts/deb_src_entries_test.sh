#!/usr/bin/env bash
# The source-package entries derived from sample package sources: deb822
# and one-line files, several suites, a security suite, keyrings by path and
# inline, commented-out, disabled and source-only entries skipped.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
derive="$here/../../scripts/deb-src-entries.sh"
fixtures="$here/fixtures"

"$derive" "$fixtures/machine.sources" "$fixtures/machine.list" | diff -u "$fixtures/expected.sources" -

# Nothing usable gives nothing, which bootstrap reports as an error.
empty=$(mktemp --suffix=.list)
trap 'rm -f "$empty"' EXIT
printf '# deb http://commented.example/debian stable main\ndeb-src http://src.example/debian stable main\n' >"$empty"
[ -z "$("$derive" "$empty")" ] || { echo "FAIL: entries derived from a file without a usable one" >&2; exit 1; }
echo "deb-src entries: as expected"
