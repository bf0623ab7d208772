#!/bin/sh
# The objcopy that CPack runs to take the program's debug information into the debug package
# (CPACK_OBJCOPY_EXECUTABLE), given the options that Debian's own dh_strip gives: the debug file
# keeps its sections compressed, and the program loses, besides its symbols, the compiler's and
# linker's .comment and the old .note section, which nothing reads at run time. Every other use
# goes to objcopy as it is.
set -eu
case "${1:-}" in
    --only-keep-debug)
        shift
        exec objcopy --only-keep-debug --compress-debug-sections "$@"
        ;;
    --strip-unneeded)
        shift
        exec objcopy --strip-unneeded --remove-section=.comment --remove-section=.note "$@"
        ;;
esac
exec objcopy "$@"
