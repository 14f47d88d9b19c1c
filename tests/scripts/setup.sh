#!/usr/bin/env bash
# scripts/setup: after it has run, nothing it lists is missing, and a run with nothing missing
# leaves the package manager alone. Stand-ins for apt-get (and, in places, dpkg-query) on PATH
# record what the script asks of them. Usage: tests/scripts/setup.sh [SETUP]
set -euo pipefail
SETUP=${1:-$(cd "$(dirname "$0")/../.." && pwd)/scripts/setup}
STUBS=$(mktemp -d /tmp/horalux-setup-test-XXXXXX)
trap 'rm -rf "$STUBS"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# apt-get and apt only note their arguments; nothing is installed.
for tool in apt-get apt; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/apt.log"\n' "$tool" "$STUBS" >"$STUBS/$tool"
  chmod +x "$STUBS/$tool"
done

# with_missing PACKAGE COMMAND...: runs COMMAND with the apt stand-ins and a dpkg-query that
# reports PACKAGE as never installed and everything else as it is.
with_missing() {
  local package=$1; shift
  mkdir -p "$STUBS/missing"
  cat >"$STUBS/missing/dpkg-query" <<SCRIPT
#!/bin/sh
for argument; do [ "\$argument" = "$package" ] && { printf 'unknown ok not-installed'; exit 0; }; done
exec /usr/bin/dpkg-query "\$@"
SCRIPT
  chmod +x "$STUBS/missing/dpkg-query"
  PATH=$STUBS/missing:$STUBS:$PATH "$@"
}

apt_calls() { cat "$STUBS/apt.log" 2>/dev/null || true; }

echo "- nothing listed is missing on this machine (each name is a package that shows as installed)"
PATH=$STUBS:$PATH "$SETUP" --check 2>"$STUBS/check.err" || fail "setup --check: $(cat "$STUBS/check.err")"
[ -z "$(apt_calls)" ] || fail "--check called the package manager: $(apt_calls)"

echo "- a run with nothing missing makes no package-manager call"
PATH=$STUBS:$PATH "$SETUP" >"$STUBS/out" 2>&1 || fail "setup failed: $(cat "$STUBS/out")"
[ -z "$(apt_calls)" ] || fail "the package manager was called: $(apt_calls)"
[ ! -s "$STUBS/out" ] || fail "a run with nothing to do printed: $(cat "$STUBS/out")"

echo "- --check names what is missing, exits 1 and installs nothing"
status=0
with_missing tzdata "$SETUP" --check 2>"$STUBS/check.err" || status=$?
[ "$status" -eq 1 ] || fail "--check with tzdata missing exited with $status"
grep -qw tzdata "$STUBS/check.err" || fail "--check did not name tzdata: $(cat "$STUBS/check.err")"
grep -qw xvfb "$STUBS/check.err" && fail "--check named an installed package: $(cat "$STUBS/check.err")"
[ -z "$(apt_calls)" ] || fail "--check called the package manager: $(apt_calls)"

echo "- a missing package is installed by name; one that stays missing after that is an error"
status=0
with_missing tzdata "$SETUP" >"$STUBS/out" 2>&1 || status=$?
grep -qx "apt-get install -y -qq --no-install-recommends tzdata" <<<"$(apt_calls)" ||
  fail "tzdata was not installed alone: $(apt_calls)"
[ "$status" -ne 0 ] || fail "a package still missing after the install was passed over"
grep -q "tzdata" "$STUBS/out" || fail "the package still missing was not named: $(cat "$STUBS/out")"

echo "- --fuzz adds the fuzz build's packages, and only then"
PATH=$STUBS:$PATH "$SETUP" --fuzz --check 2>"$STUBS/check.err" || fail "setup --fuzz --check: $(cat "$STUBS/check.err")"
with_missing clang "$SETUP" --check 2>"$STUBS/check.err" || fail "--check asked for clang without --fuzz: $(cat "$STUBS/check.err")"
status=0
with_missing clang "$SETUP" --check --fuzz 2>"$STUBS/check.err" || status=$?
[ "$status" -eq 1 ] && grep -qw clang "$STUBS/check.err" || fail "--check --fuzz did not name clang: $(cat "$STUBS/check.err")"
rm -f "$STUBS/apt.log"
with_missing libclang-rt-14-dev "$SETUP" --fuzz >"$STUBS/out" 2>&1 || true
grep -qx "apt-get install -y -qq --no-install-recommends libclang-rt-14-dev" <<<"$(apt_calls)" ||
  fail "--fuzz did not install libclang-rt-14-dev alone: $(apt_calls)"
status=0
"$SETUP" --fast >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "an unknown option exited with $status"

echo "PASS"
