#!/usr/bin/env bash
# Release gate: scripts/release.sh twice on this commit, with a signing key made here, then the
# packages as users and hosts meet them.
# - The two runs must write byte-identical files. Each run wipes its build folder and builds
#   again; ccache, when present, hands the second run the first run's objects, so this proves
#   the link, the packaging and the signing repeat exactly; that the compiler output itself does
#   not depend on the checkout or the clock is checked here too (no build path in any binary;
#   __DATE__ and __TIME__ come from the commit through SOURCE_DATE_EPOCH).
# - tests/package/package_test.sh: sums, update list, install.sh, the .deb, lintian.
# - The update checker of the plain build finds, downloads, verifies and hands off the released
#   tarball from the signed list (tests/update/ReleaseUpdateTest.cpp, over loopback HTTPS).
# - Ardour 7 headless loads the LV2 and the VST3 that install.sh installed (tests/daw).
source "$(dirname "$0")/common.sh"
# shellcheck source=scripts/lib/identity.sh
source scripts/lib/identity.sh

./scripts/setup.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
build_dir="${TRILLIX_BUILD_DIR:-build/release}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --target update-signer trillix_update_tests

work="$PWD/build/release-gate"
rm -rf "$work"
mkdir -p "$work"
signer="$PWD/$build_dir/tools/update-signer/update-signer"
"$signer" keygen "$work/release.pub" "$work/release.key"

failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

for run in 1 2; do
    echo "== release run $run"
    ./scripts/release.sh --key "$work/release.key" --public-key "$work/release.pub" \
        --url-prefix https://dl.trillix.test/releases/ --out "$work/dist-$run"
done

echo "== the two runs are byte-identical"
(cd "$work/dist-1" && ls) >"$work/files-1"
(cd "$work/dist-2" && ls) >"$work/files-2"
cmp -s "$work/files-1" "$work/files-2" || fail "the runs wrote different files: $(paste -sd ' ' "$work/files-1") / $(paste -sd ' ' "$work/files-2")"
while read -r file; do
    if cmp -s "$work/dist-1/$file" "$work/dist-2/$file"; then
        echo "ok: $file ($(stat -c %s "$work/dist-1/$file") bytes) is the same in both runs"
    else
        fail "$file differs between the two runs"
    fi
done <"$work/files-1"

echo "== no build path in the binaries"
unpacked="$work/unpacked"
mkdir -p "$unpacked"
tar -xzf "$work/dist-1/$TRILLIX_PRODUCT_KEY-$TRILLIX_VERSION-linux-x86_64.tar.gz" -C "$unpacked"
leaks="$(grep -rlaF -e "$PWD" -e "/build/package" "$unpacked" || true)"
[[ -z "$leaks" ]] && echo "ok: no file names $PWD or the build folder" || fail "build paths in: $leaks"

echo "== the packages"
tests/package/package_test.sh "$work/dist-1" "$work/release.pub" "$signer" "$work/package-test" ||
    fail "tests/package/package_test.sh"

echo "== the update checker finds the release"
TRILLIX_RELEASE_DIST="$work/dist-1" TRILLIX_RELEASE_PUBLIC_KEY="$work/release.pub" HOME="$work/update-home" \
    with_display "$build_dir/tests/update/trillix_update_tests" --gtest_filter='PublishedRelease.*' ||
    fail "the update checker and the published release"

echo "== Ardour 7 loads the installed plug-ins"
home="$work/installed-home"
mkdir -p "$home"
installer=("$unpacked"/trillix-*/install.sh)
HOME="$home" "${installer[0]}" >/dev/null
status=0
tests/daw/ardour_session_test.sh "$home/.lv2/$TRILLIX_PRODUCT_NAME.lv2" "$home/.vst3/$TRILLIX_PRODUCT_NAME.vst3" \
    "$TRILLIX_LV2_URI" "$home/.local/bin/trillix-render" "$work/ardour" || status=$?
case $status in
    0) ;;
    77) echo "Ardour skipped (see above): not counted as a failure" ;;
    *) fail "Ardour with the installed plug-ins" ;;
esac

echo "== release gate: $failures failed"
[[ $failures -eq 0 ]] && gate_done release
[[ $failures -eq 0 ]]
