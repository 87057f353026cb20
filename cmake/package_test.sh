#!/bin/sh
# Builds the Debian package from a release build tree, unpacks it into a
# temporary root with dpkg -x (nothing is installed on the machine) and runs
# proofread from there, through the link on the PATH.
#
#   cmake/package_test.sh BUILD_DIR
set -eu

build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

cd "$build"
cpack -G DEB -B "$root/out" > "$root/cpack.log" 2>&1 || { cat "$root/cpack.log"; exit 1; }
deb=$(ls "$root"/out/*.deb)
dpkg-deb --field "$deb" Package Depends
dpkg -x "$deb" "$root/tree"

fail() { echo "package test: $*" >&2; exit 1; }
[ -L "$root/tree/usr/bin/proofread" ] || fail "no /usr/bin/proofread link"
[ -f "$root/tree/opt/qx/share/lexivor/en.lxr" ] || fail "no rule package"
[ -f "$root/tree/opt/qx/share/lexivor/en.names" ] || fail "no rule names"
[ -f "$root/tree/opt/qx/share/lexivor/en.literals" ] || fail "no literal index"

# Only the unpacked tree on the PATH; no rule tree from the environment.
out=$(printf 'This is a example.\n' | env -u BRAND_BASE_DIR PATH="$root/tree/usr/bin:/usr/bin:/bin" \
  proofread --lang en-US) && status=0 || status=$?
expected='<stdin>:1:9: Use "an" before a word that starts with a vowel sound. [a-before-vowel] -> an'
[ "$status" = 1 ] || fail "status $status, expected 1"
[ "$out" = "$expected" ] || fail "printed '$out', expected '$expected'"
echo "package test: $(basename "$deb") unpacked and proofread ran from it"
