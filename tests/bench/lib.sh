# Shared set-up of the process benchmarks (sourced): BIN, a display, fresh user folders in WORK
# that go away at the end, and `store` for the store tool.
set -euo pipefail
BIN=${BIN:-$(cd "$(dirname "$0")/../.." && pwd)/build/bin}
[ -n "${DISPLAY:-}" ] || { echo "needs a display: DISPLAY=\$(scripts/virtual-display) $0" >&2; exit 2; }

WORK=$(mktemp -d /tmp/horalux-bench-XXXXXX)
trap 'pkill -f "^$WORK/|^$BIN/horalux" 2>/dev/null || true; rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME=$WORK/config XDG_DATA_HOME=$WORK/data XDG_RUNTIME_DIR=$WORK/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
ROOT='\Software\Brenvik\Horalux'
store() { "$BIN/horalux-store" "$@"; }
. "$(dirname "$0")/../support/recording-app.sh"
