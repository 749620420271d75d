#!/usr/bin/env bash
# Proves the README's commands on a clean machine: builds a minimal Debian 12
# in a temporary folder, copies the checkout in, installs git alone, runs the
# test command there, then runs the set-up a second time and fails if that
# installs anything or calls apt-get at all.
#
#   bash scripts/check-fresh.sh [--run-game SHOT.png]
#
# --run-game also starts the game on the clean system the way the README says
# (a fresh build folder, so the data is made again) under a virtual X display,
# and saves a picture of the screen. The X server is installed for this alone.
#
# Needs root. The package source is the one this machine's apt uses. When the
# clean system cannot be made (no package source reachable), it says so and
# exits 0: nothing of ours was tested then, nothing of ours failed.
set -euo pipefail

suite=bookworm
shot=""
while [ $# -gt 0 ]; do
  case "$1" in
    --run-game) shot="$(realpath -m "${2:?--run-game needs a file name}")"; shift 2 ;;
    *) echo "usage: bash scripts/check-fresh.sh [--run-game SHOT.png]" >&2; exit 2 ;;
  esac
done
cd "$(dirname "$0")/.."

say() { echo "check-fresh: $*"; }
skip() {
  echo "check-fresh: WARNING: $*" >&2
  echo "check-fresh: WARNING: the clean-system check did not run (this is not a failure of the project)" >&2
  exit 0
}

if [ "$(id -u)" -ne 0 ]; then
  echo "check-fresh: needs root (it builds a system with debootstrap and enters it with chroot)" >&2
  exit 1
fi

# The Debian archives this machine's apt reads, whatever the format of its
# sources: one "URI SUITE COMPONENT" line each.
repos="$(apt-get --no-release-info indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
           'Identifier: Packages' 'Target-Of: deb' 2>/dev/null |
         awk -v s="$suite" '$2 == s || index($2, s "-") == 1' | sort -u)"
mirror="$(awk -v s="$suite" '$2 == s { print $1; exit }' <<<"$repos")"
[ -n "$mirror" ] || skip "this machine's apt has no source for Debian $suite"

needed=()
for p in debootstrap debian-archive-keyring; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || needed+=("$p")
done
if [ ${#needed[@]} -gt 0 ]; then
  say "installing ${needed[*]}"
  apt-get update -qq >/dev/null 2>&1 || true
  if ! out="$(DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${needed[@]}" 2>&1)"; then
    tail -n 5 <<<"$out" >&2
    skip "could not install ${needed[*]} from the package source"
  fi
fi

work="$(mktemp -d "${TMPDIR:-/var/tmp}/tovik-fresh.XXXXXX")"
root="$work/root"
inner=""
cleanup() {
  local rc=$?
  trap - EXIT INT TERM
  set +e
  # See contained: one kill ends the whole step and drops its mounts.
  # (unshare ignores SIGTERM; its death kills its child.)
  if [ -n "$inner" ] && kill -0 "$inner" 2>/dev/null; then
    kill -KILL "$inner" 2>/dev/null || true
    wait "$inner" 2>/dev/null || true
  fi
  # Its processes go a moment later; wait until none has the system as its root.
  for _ in $(seq 100); do
    local busy=""
    for r in /proc/[0-9]*/root; do
      if [ "$(readlink "$r" 2>/dev/null)" = "$root" ]; then busy=1; break; fi
    done
    [ -n "$busy" ] || break
    sleep 0.1
  done
  # Belt and braces: nothing of the host may stay mounted below the folder.
  grep -F " $work/" /proc/self/mountinfo | awk '{ print $5 }' | sort -r |
    while read -r m; do umount -l "$m" 2>/dev/null || true; done
  rm -rf --one-file-system "$work"
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Runs a step in its own mount and pid namespaces: no mount of it reaches the
# host or outlives it, and no process of it outlives its first one.
contained() {
  unshare --mount --pid --fork --kill-child --propagation private "$@" &
  inner=$!
  local rc=0
  wait "$inner" || rc=$?
  inner=""
  return "$rc"
}

now() { date +%s; }
t0=$(now)
say "making a minimal Debian $suite (debootstrap)"
if ! contained debootstrap --variant=minbase --arch="$(dpkg --print-architecture)" "$suite" "$root" "$mirror" \
      >"$work/debootstrap.log" 2>&1; then
  tail -n 15 "$work/debootstrap.log" >&2
  skip "debootstrap could not make the clean system (package source unreachable?)"
fi
t_debootstrap=$(( $(now) - t0 ))

# The clean system reads the same archives, with the same download settings.
{
  while read -r uri rel comp; do
    printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: %s\n\n' "$uri" "$rel" "$comp"
  done <<<"$repos"
} >"$root/etc/apt/sources.list.d/debian.sources"
rm -f "$root/etc/apt/sources.list"
for key in Acquire::Check-Valid-Until Acquire::Check-Date Acquire::http::Proxy Acquire::https::Proxy; do
  value=""
  eval "$(apt-config shell value "$key")"
  [ -z "$value" ] || printf '%s "%s";\n' "$key" "$value"
done >"$root/etc/apt/apt.conf.d/99host"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"

# The checkout: the tracked files as they stand in the working tree.
src=/root/TovikSudoku
mkdir -p "$root$src"
git ls-files -z | while IFS= read -r -d '' f; do
  if [ -e "$f" ] || [ -L "$f" ]; then printf '%s\0' "$f"; fi
done | tar --null -T - -cf - | tar -C "$root$src" -xf -

# The steps inside the clean system, one phase a call. Each step prints a
# "== step NAME SECONDS" line, from which the times below are taken.
cat >"$root/root/fresh-steps.sh" <<'STEPS'
set -euo pipefail
step() { echo "== step $1 $(date +%s)"; }
cd /root/TovikSudoku
case "$1" in
first)
  step git
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends git >/dev/null
  git --version
  step setup
  seen=""
  bash scripts/test.sh 2>&1 | while IFS= read -r line; do
    case "$line" in
      "-- The CXX compiler identification"*) [ -n "$seen" ] || { seen=1; step build; } ;;
      "Test project "*) step ctest ;;
    esac
    printf '%s\n' "$line"
  done
  ;;
again)
  step setup-again
  rc=0
  out="$(bash scripts/setup.sh 2>&1)" || rc=$?
  [ -z "$out" ] || printf '%s\n' "$out"
  if [ -s /tmp/apt-calls ]; then echo "FAIL: the second set-up called:"; cat /tmp/apt-calls; exit 1; fi
  if [ "$rc" -ne 0 ]; then echo "FAIL: the second set-up failed (exit $rc)"; exit 1; fi
  if [ -n "$out" ]; then echo "FAIL: the second set-up printed the lines above"; exit 1; fi
  echo "second set-up: printed nothing, called no apt-get"
  ;;
game)
  step run
  # A new build folder, so the run command makes the data as on a new machine.
  rm -rf build
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xvfb x11-apps netpbm procps >/dev/null
  Xvfb :7 -screen 0 1280x800x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
  DISPLAY=:7 bash scripts/run.sh >/tmp/run.log 2>&1 &
  run=$!
  until pgrep -x TovikSudoku >/dev/null; do
    [ $SECONDS -lt 1500 ] || { tail -n 40 /tmp/run.log; echo "FAIL: the game did not start"; exit 1; }
    kill -0 "$run" 2>/dev/null || { tail -n 40 /tmp/run.log; echo "FAIL: the run command ended before the game started"; exit 1; }
    sleep 1
  done
  step game
  sleep 10
  kill -0 "$run" 2>/dev/null || { tail -n 40 /tmp/run.log; echo "FAIL: the game did not stay up"; exit 1; }
  DISPLAY=:7 xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >/tmp/game.png
  grep -v '^\[' /tmp/run.log | tail -n 5
  kill "$run" 2>/dev/null || true
  ;;
esac
step end
STEPS

# Mounts what the clean system needs and runs the phases in it (contained).
cat >"$work/enter.sh" <<'ENTER'
set -euo pipefail
root=$1 game=$2
inside() {
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash /root/fresh-steps.sh "$1" </dev/null
}
mount -t proc proc "$root/proc"
mount -t sysfs -o ro sysfs "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
inside first
# During the second set-up apt-get and apt are a shim that records each call,
# whether it is run by name or by path.
printf '#!/bin/sh\necho "$0 $*" >>/tmp/apt-calls\nexit 1\n' >"$root/tmp/apt-shim"
chmod +x "$root/tmp/apt-shim"
for tool in apt-get apt; do mount --bind "$root/tmp/apt-shim" "$root/usr/bin/$tool"; done
before=$(wc -l <"$root/var/log/dpkg.log")
inside again
if [ "$(wc -l <"$root/var/log/dpkg.log")" -ne "$before" ]; then
  echo "FAIL: the second set-up changed the installed packages"; exit 1
fi
for tool in apt-get apt; do umount "$root/usr/bin/$tool"; done
if [ "$game" = yes ]; then inside game; fi
ENTER

say "running the README's test command in the clean system (log: $work/inner.log)"
rc=0
contained bash "$work/enter.sh" "$root" "$([ -n "$shot" ] && echo yes || echo no)" >"$work/inner.log" 2>&1 || rc=$?

# Seconds between the steps' marks.
times="$(awk '$1 == "==" && $2 == "step" { if (name != "" && name != "end") printf "%s %d s, ", name, $4 - at; name = $3; at = $4 }' \
           "$work/inner.log")"
if [ "$rc" -ne 0 ]; then
  tail -n 200 "$work/inner.log"
  say "FAILED on the clean Debian $suite (exit $rc; times: debootstrap $t_debootstrap s, ${times%, })"
  exit 1
fi
grep -E '^([0-9]+% tests passed|Total Test time|second set-up)' "$work/inner.log" || true
if [ -n "$shot" ]; then
  cp "$root/tmp/game.png" "$shot"
  say "the game's screen on the clean system: $shot"
fi
say "passed on a clean Debian $suite in $(( $(now) - t0 )) s (debootstrap $t_debootstrap s, ${times%, })"
