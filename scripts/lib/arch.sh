# Sourced by the scripts: which Windows architecture the tests run.
#
# The i686 build is tested where the host can run 32-bit x86 code; where it
# cannot (a kernel without a 32-bit code segment), the x86_64 twin of every
# program is tested under 64-bit Wine instead. ORVANE_TEST_ARCH=i686|x86_64
# forces the choice. Sets ORVANE_ARCH and ORVANE_ARCH_REASON.

# Runs a 96-byte static 32-bit ELF program that only exits with code 42: the
# answer comes from the kernel itself, not from a CPU name or a package.
host_runs_32bit() {
  local probe rc=0
  probe=$(mktemp)
  printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00'`
        `'\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00'`
        `'\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00'`
        `'\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08'`
        `'\x00\x80\x04\x08\x60\x00\x00\x00\x60\x00\x00\x00\x05\x00\x00\x00'`
        `'\x00\x10\x00\x00\xb8\x01\x00\x00\x00\xbb\x2a\x00\x00\x00\xcd\x80' >"$probe"
  chmod +x "$probe"
  "$probe" 2>/dev/null || rc=$?
  rm -f "$probe"
  [ "$rc" = 42 ]
}

choose_arch() {
  case "${ORVANE_TEST_ARCH:-}" in
    i686 | x86_64)
      ORVANE_ARCH=$ORVANE_TEST_ARCH
      ORVANE_ARCH_REASON="forced by ORVANE_TEST_ARCH"
      # Said before the build, not after it: the 32-bit prefix is the first
      # thing that would fail. A probe that could not run at all (a noexec
      # temporary folder) says the same, so this warns and goes on.
      if [ "$ORVANE_ARCH" = i686 ] && ! host_runs_32bit; then
        echo "warning: this host did not run a 32-bit probe program; the i686 tests" \
          "will likely stop at the 32-bit Wine prefix (unset ORVANE_TEST_ARCH to test the x86_64 twin)" >&2
      fi
      ;;
    "")
      if host_runs_32bit; then
        ORVANE_ARCH=i686
        ORVANE_ARCH_REASON="this host runs 32-bit code"
      else
        ORVANE_ARCH=x86_64
        ORVANE_ARCH_REASON="this host cannot run 32-bit code"
      fi
      ;;
    *)
      echo "ORVANE_TEST_ARCH must be i686 or x86_64, not '$ORVANE_TEST_ARCH'" >&2
      exit 2
      ;;
  esac
  export ORVANE_ARCH ORVANE_ARCH_REASON
}
