#!/usr/bin/env bash
# Ends a Windows executable on an 8-byte boundary and writes its header
# checksum:   pe_align_end.sh IMAGE
# A signature goes at an 8-byte boundary; a file that already ends on one
# gets no padding when it is signed, so taking the signature off again
# gives back exactly these bytes, checksum included.
set -euo pipefail
image=$1

# The PE header checksum: the file's 16-bit little-endian words, the
# checksum field itself left out, added with the carries folded back in,
# plus the file's length.
pe_checksum() {
  local header field
  header=$(od -An -tu4 --endian=little -j60 -N4 "$image" | tr -d ' ')
  field=$((header + 88)) # after the signature (4), the file header (20) and 64 bytes of optional header
  od -An -v -tu2 --endian=little -w2 "$image" | awk -v skip=$((field / 2)) -v size="$(stat -c %s "$image")" '
    NR - 1 != skip && NR - 1 != skip + 1 { sum += $1; sum = sum % 65536 + int(sum / 65536) }
    END { print skip * 2, sum + size }'
}

# write_le32 OFFSET VALUE
write_le32() {
  local value=$2
  printf '%b' "$(printf '\\0%03o' $((value & 255)) $((value >> 8 & 255)) $((value >> 16 & 255)) $((value >> 24 & 255)))" |
    dd of="$image" bs=1 seek="$1" conv=notrunc status=none
}

truncate --size=%8 "$image"
# shellcheck disable=SC2046
write_le32 $(pe_checksum)
