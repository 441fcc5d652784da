#!/usr/bin/env bash
# Installs the built programs into a temporary prefix, validates what the desktop reads (entries,
# icons, metadata), checks the command line, then starts the installed notepad as a user who
# cannot write its folder: its notebook must appear in that user's data folder.
#   install_test.sh <build folder>
set -euo pipefail
build="$(cd "$1" && pwd)"
programs=(Quillet Sum SayMoney PrimarySchoolMath WxExpress RedPacket)
sizes=(16 22 24 32 48 64 128 256)

work="$(mktemp -d /tmp/kiblets-install-test.XXXXXX)"
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "install_test: $*" >&2; exit 1; }

prefix="$work/usr"
cmake --install "$build" --prefix "$prefix" >/dev/null

# What the desktop reads.
for p in "${programs[@]}"; do
  id="example.zanbu.$p"
  entry="$prefix/share/applications/$id.desktop"
  [ -x "$prefix/bin/$p" ] || fail "$p is not installed"
  desktop-file-validate "$entry" || fail "$entry is not a valid desktop entry"
  grep -qx "Exec=$prefix/bin/$p" "$entry" || fail "$entry does not start $prefix/bin/$p"
  grep -qx "Icon=$id" "$entry" || fail "$entry does not name its icon"
  appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null \
    || fail "$id.metainfo.xml does not validate"
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "$id.svg is missing"
  for s in "${sizes[@]}"; do
    [ -f "$prefix/share/icons/hicolor/${s}x$s/apps/$id.png" ] || fail "$id.png ($s px) is missing"
  done
done
find "$prefix" -name libkib_webview.so | grep -q . || fail "the web view library is not installed"

# The user: root can write every folder, so root runs the program as "nobody".
home="$work/home"
mkdir -p "$home"
run_as=()
if [ "$(id -u)" -eq 0 ]; then
  chmod 755 "$work"
  chown -R nobody:nogroup "$home"
  run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
# The installed folder is read-only for everybody.
chmod -R a-w "$prefix"
# One process from here to the program (env and setpriv replace themselves), so a signal reaches it.
run=(env -u XDG_DATA_HOME -u XDG_RUNTIME_DIR -u FIREBIRD_LOCK HOME="$home" QT_QPA_PLATFORM=offscreen "${run_as[@]}")

# --help and --version answer and end without a window or a file; an unknown option is an error.
out="$("${run[@]}" "$prefix/bin/Quillet" --help)" || fail "--help did not exit 0"
grep -q "^Usage: Quillet" <<<"$out" || fail "--help printed: $out"
out="$("${run[@]}" "$prefix/bin/Sum" --version)" || fail "--version did not exit 0"
grep -Eq "^Sum [0-9]+\.[0-9]+\.[0-9]+$" <<<"$out" || fail "--version printed: $out"
set +e
"${run[@]}" "$prefix/bin/Quillet" --no-such-option >/dev/null 2>&1
rc=$?
set -e
[ "$rc" -eq 2 ] || fail "an unknown option exited $rc, not 2"
[ -z "$(ls -A "$home")" ] || fail "the command-line answers wrote into the home folder: $(ls -A "$home")"

# The installed notepad keeps its notebook in the user's data folder.
# The program lists its windows in the probe file once its main window is up.
data="$home/.local/share/Kiblets/Quillet"
probe="$home/probe"
env KIBLETS_WIDGET_PROBE="$probe" "${run[@]}" "$prefix/bin/Quillet" >"$work/quillet.log" 2>&1 &
pid=$!
for _ in $(seq 1 1200); do
  grep -qs "^window.*TMainForm" "$probe" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
grep -qs "^window.*TMainForm" "$probe" || { cat "$work/quillet.log" >&2; fail "the notepad's window did not come up"; }
[ -s "$data/mini007.fdb" ] || { cat "$work/quillet.log" >&2; fail "no notebook in $data"; }
# Ended as a desktop ends it: it saves its options on the way out.
kill -TERM "$pid"
set +e
wait "$pid"
rc=$?
set -e
pid=""
[ "$rc" -eq 0 ] || { cat "$work/quillet.log" >&2; fail "the notepad ended with $rc"; }
[ -f "$data/Options.ini" ] || fail "no options in $data"
[ "$(stat -c %a "$data")" = 700 ] || fail "$data is not owner-only"
echo "install_test: installed into $prefix; the notepad kept its notebook in $data"
