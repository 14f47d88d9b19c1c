# The shared ground of the kill tests (sourced after the script has read its arguments): fresh
# user folders of their own in WORK, removed at the end, the store's file, `fail`, and the checks
# of whole_tasks.sh. Needs STORE_TOOL.
set -euo pipefail
export LC_ALL=C
WORK=$(mktemp -d "/tmp/horalux-$(basename "$0" .sh)-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/user_folders.sh"
use_fresh_user_folders "$WORK"
STORE_FILE=$XDG_CONFIG_HOME/Brenvik/Horalux/registry.db

fail() { echo "FAIL: $*" >&2; exit 1; }
# holds_write_lock: another process holds the store's write lock at this moment.
holds_write_lock() { ! sqlite3 "$STORE_FILE" 'BEGIN IMMEDIATE; ROLLBACK;' >/dev/null 2>&1; }
. "$(dirname "${BASH_SOURCE[0]}")/whole_tasks.sh"
