# The shared ground of the kill tests (sourced after the script has read its arguments): fresh
# user folders of their own in WORK, removed at the end, the store's file, `fail`, and the checks
# of whole_tasks.sh. Needs STORE_TOOL.
set -euo pipefail
export LC_ALL=C
WORK=$(mktemp -d "/tmp/horalux-$(basename "$0" .sh)-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME=$WORK/config XDG_DATA_HOME=$WORK/data XDG_RUNTIME_DIR=$WORK/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export HORALUX_UPDATE_SERVER=https://127.0.0.1:9  # the version check at start stays on this machine
STORE_FILE=$XDG_CONFIG_HOME/Brenvik/Horalux/registry.db

fail() { echo "FAIL: $*" >&2; exit 1; }
# holds_write_lock: another process holds the store's write lock at this moment.
holds_write_lock() { ! sqlite3 "$STORE_FILE" 'BEGIN IMMEDIATE; ROLLBACK;' >/dev/null 2>&1; }
. "$(dirname "${BASH_SOURCE[0]}")/whole_tasks.sh"
