#!/usr/bin/env bash
# The classroom's service under a real systemd: a fresh Debian root with
# systemd and both packages is booted as a container of its own (private
# namespaces, systemd its first process), then, as an administrator would:
# the service starts with --sandbox under its whole confinement (bubblewrap's
# trial passes), systemd-analyze security rates it "OK", a student's program
# runs inside bubblewrap under an unprivileged uid; an upgrade restarts the
# running service and keeps the record and the session folder; a removal
# stops it; a purge deletes the class's data.
# Needs root, debootstrap, Debian's archive and a kernel that lets an
# unprivileged user make a user namespace; skipped (status 77) without.
#   systemd_service_test.sh CPACK-CONFIG WORK-FOLDER BASE-FOLDER
set -uo pipefail
config=$1 work=$2 base_folder=$3
source "$(dirname "$0")/debian_root.sh"
for tool in unshare nsenter setsid; do command -v $tool > /dev/null || skip "$tool is not installed"; done
debian_base "$base_folder"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$work"
root=$work/root
init_pid=
cleanup() {
  # Killing the container's first process ends every process in it, and its
  # mounts go with its namespace.
  if [ -n "$init_pid" ]; then
    kill -9 "$init_pid" 2> /dev/null
    while [ -e "/proc/$init_pid" ]; do sleep 0.1; done
  fi
  rm -rf "$root" "$work/debs" "$work/debs-next"
}
trap cleanup EXIT
# A stop from ctest (a timeout) ends the container too.
trap 'exit 1' INT TERM HUP
make_debs "$config" "$work"
arch=$(dpkg --print-architecture)

fresh_root "$root"
cp "$work"/debs/*.deb "$work"/debs-next/*.deb "$root/var/tmp/"
in_root "$root" apt-get install -y -q systemd curl iproute2 procps "/var/tmp/teaching-suite_${version}_$arch.deb" \
  "/var/tmp/teaching-suite-classroom_${version}_$arch.deb" > "$work/apt.log" 2>&1 ||
  { tail -20 "$work/apt.log"; echo "FAIL: the packages did not install with systemd"; exit 1; }
printf 'CLASSROOM_TEACHER_CODE=a-teacher-code-for-the-test\nCLASSROOM_OPTIONS=--sandbox\n' > "$root/etc/default/classroom"
chmod 600 "$root/etc/default/classroom"

# The container: its own root (pivot_root, not chroot: a chrooted process
# may not make user namespaces), /proc, /dev, /run and /tmp, network
# (a loopback of its own) and cgroups.
cat > "$work/boot.sh" <<BOOT
#!/bin/bash
set -e
mount --make-rprivate /
mount --bind "$root" "$root"
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount -t tmpfs -o mode=755 tmpfs "$root/dev"
for d in null zero full random urandom tty; do touch "$root/dev/\$d"; mount --bind /dev/\$d "$root/dev/\$d"; done
mkdir -p "$root/dev/pts" "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
ln -sf pts/ptmx "$root/dev/ptmx"
mount -t tmpfs tmpfs "$root/run"
mount -t tmpfs tmpfs "$root/tmp"
ip link set lo up
cd "$root"
mkdir -p .oldroot
pivot_root . .oldroot
cd /
umount -l /.oldroot
exec /usr/bin/env -i container=unshare /lib/systemd/systemd --system --log-target=console --show-status=0
BOOT
chmod 755 "$work/boot.sh"
setsid unshare --pid --fork --mount --uts --ipc --net --cgroup "$work/boot.sh" > "$work/boot.log" 2>&1 < /dev/null &
unshare_pid=$!
for _ in $(seq 100); do
  init_pid=$(ps -o pid= --ppid "$unshare_pid" 2> /dev/null | tr -d ' ')
  [ -n "$init_pid" ] && break
  sleep 0.1
done
[ -n "$init_pid" ] || { cat "$work/boot.log"; skip "the container did not start"; }
# in_box COMMAND...: run inside the container.
in_box() {
  nsenter -t "$init_pid" -a -r -w /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"
}
# wait_for WHAT COMMAND...: until COMMAND succeeds, at most a minute.
wait_for() {
  local what=$1
  shift
  for _ in $(seq 600); do "$@" > /dev/null 2>&1 && return 0; sleep 0.1; done
  fail "$what"
  return 1
}
booted() { [[ $(in_box systemctl is-system-running 2> /dev/null) =~ ^(running|degraded)$ ]]; }
wait_for "systemd did not come up" booted || { cat "$work/boot.log"; skip "systemd cannot run as a container here"; }
in_box setpriv --reuid 65534 --regid 65534 --clear-groups bwrap --unshare-user --ro-bind / / true 2> /dev/null ||
  skip "the kernel lets no unprivileged user make a user namespace here"

main_pid() { in_box systemctl show -p MainPID --value classroom; }
active() { [ "$(in_box systemctl is-active classroom)" = active ]; }
data=$root/var/lib/private/classroom

# ---- the service starts, with the sandbox, under its confinement ----
in_box systemctl start classroom
listening() { in_box curl -sf -o /dev/null http://127.0.0.1:8437/; }
if ! wait_for "the classroom did not start with --sandbox" listening; then
  in_box systemctl status --no-pager -n 10 classroom
else
  level=$(in_box systemd-analyze security classroom.service 2>&1 | sed -n 's/.*Overall exposure level for classroom.service: \([0-9.]*\).*/\1/p')
  echo "systemd-analyze security classroom.service: $level"
  awk -v l="$level" 'BEGIN { exit !(l != "" && l <= 4.0) }' || fail "the service's exposure is '$level', not OK"

  # A student's program, inside bubblewrap, as the service's own
  # unprivileged user.
  answer=$(in_box curl -s -X POST -H "Origin: http://127.0.0.1:8437" --data "name=sam&program=vestro" \
           http://127.0.0.1:8437/api/start)
  [[ $answer == *'"session"'* ]] || fail "no session started: $answer"
  program_runs() { in_box pgrep -x vestro; }
  if wait_for "vestro did not start under the sandbox" program_runs; then
    program=$(in_box pgrep -x vestro | head -1)
    parent=$(in_box ps -o ppid= -p "$program" | tr -d ' ')
    [ "$(in_box ps -o comm= -p "$parent")" = bwrap ] || fail "vestro's parent is $(in_box ps -o comm= -p "$parent"), not bwrap"
    uid=$(in_box ps -o uid= -p "$program" | tr -d ' ')
    [ -n "$uid" ] && [ "$uid" != 0 ] || fail "vestro runs as uid '$uid'"
  fi
  session_folders() { compgen -G "$data/sam-*" > /dev/null; }
  wait_for "no session folder in $data" session_folders
  [ -f "$data/classroom.sqlite3" ] || fail "no record in $data"

  # ---- upgrade: the running service restarted, the data kept ----
  before=$(main_pid)
  in_box apt-get install -y -q "/var/tmp/teaching-suite_${next}_$arch.deb" \
    "/var/tmp/teaching-suite-classroom_${next}_$arch.deb" > "$work/apt.log" 2>&1 ||
    { tail -20 "$work/apt.log"; fail "the upgrade failed"; }
  restarted() { active && [ "$(main_pid)" != "$before" ] && [ "$(main_pid)" != 0 ]; }
  wait_for "the upgrade did not restart the running classroom (main process $before, now $(main_pid))" restarted
  [ -f "$data/classroom.sqlite3" ] && session_folders || fail "the upgrade lost the class's data"

  # ---- remove: stopped, the data kept; purge: the data deleted ----
  in_box apt-get remove -y -q teaching-suite-classroom > "$work/apt.log" 2>&1 || { tail -20 "$work/apt.log"; fail "the removal failed"; }
  active && fail "the removal left the classroom running"
  in_box curl -sf -o /dev/null http://127.0.0.1:8437/ && fail "the classroom still answers after its removal"
  [ -f "$data/classroom.sqlite3" ] && session_folders || fail "the removal deleted the class's data"
  in_box apt-get purge -y -q teaching-suite-classroom > "$work/apt.log" 2>&1 || { tail -20 "$work/apt.log"; fail "the purge failed"; }
  [ -e "$data" ] && fail "the purge left $data"
  [ -e "$root/var/lib/classroom" ] || [ -L "$root/var/lib/classroom" ] && fail "the purge left /var/lib/classroom"
fi

[ "$failures" -eq 0 ] || exit 1
echo "the classroom's service under systemd: sandboxed, OK in systemd-analyze, restarted on upgrade, stopped on removal, its data purged"
