#!/usr/bin/env bash
# The demo under valgrind's memcheck, ended by Escape, by a failed set-up and by a
# failed flip: no invalid access, nothing definitely lost (tools/valgrind-check.sh).
# labels: end-to-end slow
exec bash "$2/tools/valgrind-check.sh" "$1"
