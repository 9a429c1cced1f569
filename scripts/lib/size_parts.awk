# Reads the link map of uninstall.exe (ld -Map), after the symbol table of
# the linked program (nm -n of uninstall.exe.debug), and prints how many
# bytes of the file each part takes, one name=value line each:
#   size_product_code_bytes   the program's own code and data
#   size_tinyxml_bytes        TinyXML
#   size_cxx_library_bytes    the C++ library: its objects, and the std::
#                             templates compiled into the program
#   size_unwinder_bytes       libgcc's unwinder
#   size_runtime_bytes        start-up code, C library, libgcc helpers and
#                             the import tables
#   size_other_bytes          resources and base relocations
# The rest of the file is headers and section alignment. The frame tables
# (.eh_frame) the run-time library's objects bring are not counted: they
# serve the unwinder alone, and the shipped file goes without them (see
# src/CMakeLists.txt).
#
# The program is optimised at the link, so its code, TinyXML's and the
# templates arrive as one object: its data with a section per datum, whose
# name (the mangled name) tells them apart, and its code as one section,
# which the function symbols split, each function reaching to the next.
function part(section, file) {
  if (file ~ /libgcc_eh\.a/) return "unwinder"
  if (section ~ /^\.(rsrc|reloc)/) return "other"
  if (file ~ /libstdc\+\+\.a|libsupc\+\+\.a/) return "cxx_library"
  if (file ~ /libtinyxml\.a/ || section ~ /\$_Z(N|NK|T[VIS])?[0-9]+TiXml/) return "tinyxml"
  if (file ~ /ltrans|libuninstall_core\.a|\.cpp\.obj/) {
    if (section ~ /\$_Z(N?K?S[tabsiod]|N9__gnu_cxx|nw|na|dl|da)/) return "cxx_library"
    return "product_code"
  }
  return "runtime"
}

# "0x..." as a number; mawk has no strtonum.
function hex(text,    value, i) {
  value = 0
  for (i = 3; i <= length(text); i++) value = value * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
  return value
}

function add(section, size, file, address) {
  if (address == 0 || section ~ /^\.(debug|eh_frame)/) return
  if (section == ".text" && file ~ /ltrans/) {
    add_functions(size, file, address)
    return
  }
  bytes[part(section, file)] += size
}

# The optimised code, function by function, named as their sections would be
# (the i686 symbol's leading underscore dropped); bytes before the first
# symbol are the program's.
function add_functions(size, file, address,    end, i, from, to) {
  end = address + size
  from = address
  for (i = 1; i <= symbols; i++) {
    if (symbol_at[i] < address || symbol_at[i] >= end) continue
    if (symbol_at[i] > from) bytes[part(from == address ? ".text" : ".text$" function_name, file)] += symbol_at[i] - from
    from = symbol_at[i]
    function_name = substr(symbol_name[i], 2)
  }
  bytes[part(from == address ? ".text" : ".text$" function_name, file)] += end - from
}

# The symbol table comes first: code symbols by address.
FNR == NR {
  if ($2 ~ /^[tT]$/ && $3 !~ /^\./) {
    symbols++
    symbol_at[symbols] = hex("0x" $1)
    symbol_name[symbols] = $3
  }
  next
}

/^Linker script and memory map/ { in_map = 1; next }
!in_map { next }
# An output section starts in the first column; /DISCARD/ holds nothing.
/^[^ ]/ { discarded = ($1 == "/DISCARD/"); pending = ""; next }
discarded { next }
# An input section on one line: name, address, size, file.
/^ [.][^ ]+ +0x[0-9a-f]+ +0x[0-9a-f]+ / {
  file = $0
  sub(/^ [^ ]+ +0x[0-9a-f]+ +0x[0-9a-f]+ +/, "", file)
  add($1, hex($3), file, hex($2))
  pending = ""
  next
}
# A long name stands alone; its address, size and file follow on the next line.
/^ [.][^ ]+$/ { pending = $1; next }
pending != "" && /^ +0x[0-9a-f]+ +0x[0-9a-f]+ / {
  file = $0
  sub(/^ +0x[0-9a-f]+ +0x[0-9a-f]+ +/, "", file)
  add(pending, hex($2), file, hex($1))
}
{ pending = "" }

END {
  split("product_code tinyxml cxx_library unwinder runtime other", names, " ")
  for (i = 1; i <= 6; i++) printf "size_%s_bytes=%d\n", names[i], bytes[names[i]]
}
