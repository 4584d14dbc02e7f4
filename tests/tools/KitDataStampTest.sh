#!/usr/bin/env bash
# tools/kitdata.sh with a stand-in kit that counts its runs: the folder is written on the
# first run, not again while the kit is the same, again once the kit changed, and a kit
# that fails leaves no stamp behind, so the run after it writes the folder again.
set -eu
script=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
kit="$work/mkdata"
folder="$work/with a space/gamedata"
cat > "$kit" <<'KIT'
#!/usr/bin/env bash
mkdir -p "$1/data"
echo run >> "$1/runs"
KIT
chmod +x "$kit"
runs() { [ -f "$folder/runs" ] && wc -l < "$folder/runs" || echo 0; }
fail() { echo "FAIL: $*" >&2; exit 1; }

bash "$script" "$kit" "$folder" > /dev/null
[ "$(runs)" -eq 1 ] || fail "the first run did not write the folder"
bash "$script" "$kit" "$folder" > /dev/null
[ "$(runs)" -eq 1 ] || fail "the same kit wrote the folder again"

echo "# changed" >> "$kit"
bash "$script" "$kit" "$folder" > /dev/null
[ "$(runs)" -eq 2 ] || fail "a changed kit did not write the folder again"

echo "exit 3" >> "$kit"
if bash "$script" "$kit" "$folder" > /dev/null 2>&1; then fail "a failing kit was not reported"; fi
[ ! -e "$folder/.kit-stamp" ] || fail "a failing kit left a stamp"
sed -i '$d' "$kit"
sed -i '$d' "$kit"
bash "$script" "$kit" "$folder" > /dev/null
[ "$(runs)" -eq 4 ] || fail "the run after a failure did not write the folder again"
bash "$script" "$kit" "$folder" > /dev/null
[ "$(runs)" -eq 4 ] || fail "the kit wrote the folder again after its stamp came back"
rm -rf "$work"
echo "kit data stamp: ok"
