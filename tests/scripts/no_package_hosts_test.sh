#!/usr/bin/env bash
# No tracked file names a package host: the machine's own package sources
# say where packages come from. Reserved example names (RFC 2606) are fine,
# and so are the XML namespace names a Windows manifest must carry, which
# name no host anything is fetched from.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
if ! git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git checkout: nothing to check"
  exit 0
fi
urls='[a-z][a-z0-9+.-]*://[A-Za-z0-9.-]+'
names='[A-Za-z0-9-]+\.(debian|ubuntu|launchpad)\.(org|com|net)'
hits=$(git -C "$top" ls-files -z | (cd "$top" && xargs -0 -r grep -noIE "$urls|$names" --) |
  grep -vE '://(localhost|127\.0\.0\.1|[A-Za-z0-9.-]*\.example|example\.(com|org|net)|schemas\.microsoft\.com)$' || true)
if [ -n "$hits" ]; then
  echo "FAIL: tracked files name hosts:" >&2
  echo "$hits" >&2
  exit 1
fi
echo "no tracked file names a package host"
