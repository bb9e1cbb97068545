#!/usr/bin/env bash
# The install step waits while another package install holds apt's locks, says so, and gives up
# with a clear message when the lock stays taken. apt-get, dpkg-query and sudo are stand-ins: the
# stand-in apt-get is refused with apt's own message while a lock file of the test exists.
#   ensure_deps_test.sh PATH/TO/ensure-deps.sh
set -euo pipefail
script=$1
scratch=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin"

# Every package reads as missing, so the script always installs.
printf '#!/usr/bin/env bash\nexit 1\n' >"$scratch/bin/dpkg-query"
printf '#!/usr/bin/env bash\nexec "$@"\n' >"$scratch/bin/sudo"
cat >"$scratch/bin/apt-get" <<'APT'
#!/usr/bin/env bash
echo "$*" >>"$FAKE_APT_CALLS"
if [ -e "$FAKE_APT_LOCK" ]; then
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
  echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
  exit 100
fi
if [ -n "${FAKE_APT_FAILURE:-}" ]; then
  echo "E: $FAKE_APT_FAILURE" >&2
  exit 100
fi
exit 0
APT
chmod +x "$scratch/bin/"*
export PATH="$scratch/bin:$PATH" FAKE_APT_LOCK="$scratch/lock"

failures=0
fail() {
  echo "FAIL: $1" >&2
  failures=$((failures + 1))
}

# case: lock held at start | seconds until the other install ends (- never) | wait allowed |
#       other failure | expected exit (0 or not) | waiting notice expected | give-up notice expected
cases=(
  "free|-|300||0|no|no"
  "held|2|300||0|yes|no"
  "held|-|3||fail|yes|yes"
  "free|-|300|Unable to locate package libfoo|fail|no|no"
)
for row in "${cases[@]}"; do
  IFS='|' read -r lock release wait other expected waiting gaveup <<<"$row"
  rm -f "$FAKE_APT_LOCK"
  export FAKE_APT_CALLS="$scratch/calls-$RANDOM"
  : >"$FAKE_APT_CALLS"
  [ "$lock" = held ] && touch "$FAKE_APT_LOCK"
  if [ "$release" != - ]; then
    (sleep "$release" && rm -f "$FAKE_APT_LOCK") &
  fi
  status=0
  output=$(APT_LOCK_WAIT=$wait FAKE_APT_FAILURE=$other bash "$script" 2>&1) || status=$?
  wait
  if [ "$expected" = 0 ] && [ "$status" -ne 0 ]; then fail "$row: exit $status, expected success: $output"; fi
  if [ "$expected" = fail ] && [ "$status" -eq 0 ]; then fail "$row: succeeded, expected a failure: $output"; fi
  if [ "$waiting" = yes ] && ! grep -q 'holds the package lock; waiting up to' <<<"$output"; then
    fail "$row: no word of the wait: $output"
  fi
  if [ "$waiting" = no ] && grep -q 'waiting up to' <<<"$output"; then fail "$row: spoke of a wait: $output"; fi
  if [ "$gaveup" = yes ] && ! grep -q "still holds the package lock after $wait seconds" <<<"$output"; then
    fail "$row: no clear message on giving up: $output"
  fi
  if [ "$expected" = 0 ] && ! grep -qw install "$FAKE_APT_CALLS"; then fail "$row: nothing was installed"; fi
  # A failure that is not about a lock is reported at once, not waited on.
  if [ -n "$other" ] && [ "$(wc -l <"$FAKE_APT_CALLS")" -ne 1 ]; then fail "$row: tried again"; fi
  if [ -n "$other" ] && ! grep -q "$other" <<<"$output"; then fail "$row: apt's own message is lost: $output"; fi
done

[ "$failures" -eq 0 ] && echo "ensure-deps: every case passed"
[ "$failures" -eq 0 ]
