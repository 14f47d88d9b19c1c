#!/bin/sh
# dunst's menu program in the notification test: picks the line of the action that the test
# wrote to wanted-action in its folder.
grep -F -- "$(cat "$HORALUX_TEST_WORK/wanted-action")" | head -n 1
