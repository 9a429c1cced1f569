#!/usr/bin/env bash
# Prints, in the deb822 format, a source-package ("deb-src") entry for every
# binary-package ("deb") entry of the machine's own package sources, with the
# same URIs, suites, components and keyring. So the project never names a
# package host or a release of its own.
#   deb-src-entries.sh [FILE...]
# FILEs are deb822 ".sources" files or classic one-line ".list" files; by
# default the machine's: /etc/apt/sources.list and /etc/apt/sources.list.d/.
# Commented-out and disabled entries are skipped. Prints nothing when there
# is no usable entry.
set -euo pipefail

if [ $# = 0 ]; then
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && set -- "$@" "$f"
  done
fi

from_deb822() {
  awk '
    function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
    function flush() {
      if ((" " types " ") ~ /[ \t]deb[ \t]/ && tolower(enabled) != "no" && uris != "" && suites != "") {
        print "Types: deb-src"
        print "URIs: " uris
        print "Suites: " suites
        if (components != "") print "Components: " components
        if (signedby != "") print "Signed-By:" (substr(signedby, 1, 1) == "\n" ? "" : " ") signedby
        print ""
      }
      types = uris = suites = components = signedby = enabled = field = ""
    }
    /^#/ { next }
    /^[ \t]*$/ { flush(); next }
    /^[ \t]/ {
      # A continuation: kept line for line for an inline key, joined otherwise.
      if (field == "signed-by") signedby = signedby "\n" $0
      else if (field == "uris") uris = trim(uris " " trim($0))
      else if (field == "suites") suites = trim(suites " " trim($0))
      else if (field == "components") components = trim(components " " trim($0))
      next
    }
    {
      colon = index($0, ":")
      if (colon == 0) { field = ""; next }
      field = tolower(trim(substr($0, 1, colon - 1)))
      value = trim(substr($0, colon + 1))
      if (field == "types") types = value
      else if (field == "uris") uris = value
      else if (field == "suites") suites = value
      else if (field == "components") components = value
      else if (field == "signed-by") signedby = value
      else if (field == "enabled") enabled = value
    }
    END { flush() }
  ' "$1"
}

from_one_line() {
  awk '
    /^[ \t]*#/ { next }
    $1 == "deb" {
      i = 2; signedby = ""
      if ($2 ~ /^\[/) {
        options = ""
        while (i <= NF) { options = options " " $i; if ($i ~ /\]$/) { i++; break } i++ }
        gsub(/[\[\]]/, " ", options)
        n = split(options, words, /[ \t]+/)
        for (k = 1; k <= n; k++) if (words[k] ~ /^signed-by=/) signedby = substr(words[k], 11)
      }
      if (i + 1 > NF) next
      print "Types: deb-src"
      print "URIs: " $i
      print "Suites: " $(i + 1)
      components = ""
      for (k = i + 2; k <= NF; k++) components = components (components == "" ? "" : " ") $k
      if (components != "") print "Components: " components
      if (signedby != "") print "Signed-By: " signedby
      print ""
    }
  ' "$1"
}

for file in "$@"; do
  case "$file" in
    *.sources) from_deb822 "$file" ;;
    *) from_one_line "$file" ;;
  esac
done
