#!/bin/sh
# Stands in for the installation's last step beside the uninstaller tests: writes its arguments, one a line, to the
# file the test names, whole or not at all.
[ -n "$TARNWICK_TEST_FINAL_STEP_RECORD" ] || exit 0
printf '%s\n' "$@" > "$TARNWICK_TEST_FINAL_STEP_RECORD.part" && mv "$TARNWICK_TEST_FINAL_STEP_RECORD.part" "$TARNWICK_TEST_FINAL_STEP_RECORD"
