#!/usr/bin/env bash
# Checks that the program and the kernel libraries are hardened as Debian builds its packages and
# that their run paths never name the current directory.
#   check_hardening.sh PROGRAM_DIR
# Two findings of hardening-check are judged here instead, because on this platform they say
# nothing about our code:
# - control-flow protection: Debian's C start files (crti.o, crtn.o) carry no IBT/SHSTK property,
#   so the linker drops the property from every program and library built here, Debian's own
#   included. What we control is that our code is compiled with it: its functions start with
#   endbr64, checked below.
# - fortified functions in the kernel libraries: their only C library call is one memset into the
#   caller's buffer, whose size the compiler cannot know, so there is nothing to fortify. The
#   program itself must show fortified calls.
set -euo pipefail
dir=${1:?the program directory}
failed=0
check() {
  local file=$1; shift
  if ! hardening-check --nocfprotection "$@" "$file"; then failed=1; fi
  if [ "$(objdump -d --no-show-raw-insn "$file" | grep -c endbr64)" = 0 ]; then
    echo "$file: no control-flow protection (no endbr64)"; failed=1
  fi
  # An empty entry (a leading, trailing or doubled colon, or nothing at all) means "the current
  # directory".
  local runpath
  runpath=$(readelf -d "$file" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\2/p')
  if [ -n "$(readelf -d "$file" | grep -E '\((RUNPATH|RPATH)\)')" ] &&
     { [ -z "$runpath" ] || [[ "$runpath" =~ (^:|::|:$) ]]; }; then
    echo "$file: run path '$runpath' has an empty entry"; failed=1
  fi
}
check "$dir/Kvistra"
check "$dir/libZodire.so" --nofortify
check "$dir/libJulia.so" --nofortify
[[ "$(readelf -d "$dir/Kvistra")" =~ RUNPATH[^$'\n']*\[\$ORIGIN\] ]] || { echo "Kvistra: run path is not \$ORIGIN"; failed=1; }
exit "$failed"
