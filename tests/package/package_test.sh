#!/usr/bin/env bash
# Checks what scripts/release.sh wrote, as a user and a Debian system would meet it:
#   package_test.sh DIST PUBLIC_KEY UPDATE_SIGNER WORK
# - SHA256SUMS matches; the update list verifies with the key and offers the tarball, with its
#   size and checksum, under linux-x86_64;
# - the tarball's install.sh installs into a fresh HOME where HELP and hosts look, refuses (and
#   changes nothing) when a folder is not writable or a file of its own is in the way, installs
#   again over itself, and --uninstall leaves HOME exactly as it was;
# - the .deb holds the plug-ins where Linux hosts look, the app, the manual and the notices, all
#   owned by root, with the libraries dpkg-shlibdeps found and libcurl in Depends, and lintian
#   reports no error.
set -euo pipefail
dist="$(realpath "$1")"
public_key="$(realpath "$2")"
signer="$(realpath "$3")"
work="$(realpath -m "$4")"

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
check() { # description command...
    local description="$1"
    shift
    if "$@"; then echo "ok: $description"; else fail "$description"; fi
}

rm -rf "$work"
mkdir -p "$work"
chmod 755 "$work"

tarball="$(cd "$dist" && ls Tovalin-*-linux-x86_64.tar.gz)"
version="${tarball#Tovalin-}"
version="${version%-linux-x86_64.tar.gz}"
deb="trillix_${version}_amd64.deb"

echo "== sums and the update list"
check "SHA256SUMS lists and matches the tarball, the .deb and the list" \
    bash -c "cd '$dist' && sha256sum --check --strict SHA256SUMS >/dev/null && [[ \$(wc -l <SHA256SUMS) -eq 3 ]]"
check "the list verifies with the release key and offers $version" \
    "$signer" verify "$public_key" "$dist/manifest.json" Tovalin 0.9 linux-x86_64
payload="$(/usr/bin/python3 -c '
import base64, json, sys
print(base64.b64decode(json.load(open(sys.argv[1]))["payload"]).decode())' "$dist/manifest.json")"
installer="$(/usr/bin/python3 -c '
import json, sys
p = json.loads(sys.argv[1])["products"]["Tovalin"]
i = p["platforms"]["linux-x86_64"]
print(p["version"], i["url"], i["size"], i["sha256"])' "$payload")"
expected="$version https://dl.trillix.test/releases/$tarball $(stat -c %s "$dist/$tarball") $(sha256sum "$dist/$tarball" | cut -d ' ' -f 1)"
check "the list names the tarball's address, size and checksum" test "$installer" == "$expected"

echo "== the tarball"
tar -xzf "$dist/$tarball" -C "$work"
package="$work/trillix-$version"
members() { tar --numeric-owner -tvzf "$dist/$tarball" | awk '{ print $2, $4, $5 }' | sort -u; }
check "every member is owned by root and dated alike" test "$(members | wc -l)" -eq 1 -a "$(members | cut -d ' ' -f 1)" == 0/0
for part in "install.sh" "vst3/Trillix 8-Bit Effect.vst3/Contents/x86_64-linux/Trillix 8-Bit Effect.so" \
    "lv2/Trillix 8-Bit Effect.lv2/manifest.ttl" "bin/trillix" "bin/trillix-render" "doc/manual.html" "doc/LICENSE" \
    "doc/THIRD-PARTY-NOTICES.txt" "share/applications/trillix.desktop.in" "share/icons/hicolor/256x256/apps/trillix.png"; do
    check "the tarball holds $part" test -f "$package/$part"
done

# A home with things of the user's own beside where Trillix goes.
home="$work/home"
mkdir -p "$home/.vst3/Other.vst3" "$home/.local/bin" "$home/.local/share/applications" "$home/Documents"
echo "another plug-in" >"$home/.vst3/Other.vst3/other.so"
echo "#!/bin/sh" >"$home/.local/bin/mytool"
echo "[Desktop Entry]" >"$home/.local/share/applications/mine.desktop"
snapshot() { (cd "$1" && find . -printf '%y %m %p\n' | LC_ALL=C sort && find . -type f -exec sha256sum {} + | LC_ALL=C sort); }
before="$(snapshot "$home")"

install_for_user() { HOME="$home" "$package/install.sh" "$@" >>"$work/install.log"; }

check "install.sh installs for the user" install_for_user
for path in ".vst3/Trillix 8-Bit Effect.vst3/Contents/x86_64-linux/Trillix 8-Bit Effect.so" \
    ".lv2/Trillix 8-Bit Effect.lv2/libTrillix 8-Bit Effect.so" ".local/bin/trillix" ".local/bin/trillix-render" \
    ".local/share/doc/trillix/manual.html" ".local/share/doc/trillix/THIRD-PARTY-NOTICES.txt" \
    ".local/share/applications/trillix.desktop" ".local/share/icons/hicolor/256x256/apps/trillix.png" \
    ".local/share/trillix/install.sh" ".local/share/man/man1/trillix.1" ".local/share/man/man1/trillix-render.1"; do
    check "installed ~/$path" test -f "$home/$path"
done
check "the programs are executable" test -x "$home/.local/bin/trillix" -a -x "$home/.local/bin/trillix-render"
check "the installed renderer runs" bash -c "'$home/.local/bin/trillix-render' --list-presets | grep -q 'Pocket Hero'"
check "the desktop entry starts the installed app" \
    grep -qx "Exec=\"$home/.local/bin/trillix\"" "$home/.local/share/applications/trillix.desktop"
if command -v desktop-file-validate >/dev/null; then
    check "the desktop entry is valid" desktop-file-validate "$home/.local/share/applications/trillix.desktop"
fi
# The app as a user starts it: its window opens (on a virtual display; its settings go elsewhere).
app_opens() {
    xvfb-run -a bash -c 'HOME="$2" "$1" >/dev/null 2>&1 & app=$!
        for _ in $(seq 100); do
            if xdotool search --onlyvisible --name "Trillix 8-Bit Effect" >/dev/null 2>&1; then
                kill -INT $app; wait $app; exit 0
            fi
            sleep 0.2
        done
        kill $app; exit 1' _ "$home/.local/bin/trillix" "$work/app-home"
}
if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
    mkdir -p "$work/app-home"
    check "the installed app opens its window" app_opens
else
    fail "xvfb-run and xdotool are needed to start the app (scripts/setup.sh installs them)"
fi
check "the user's own files are untouched" bash -c "[[ \$(cat '$home/.vst3/Other.vst3/other.so') == 'another plug-in' ]]"
check "installing again over itself works" install_for_user

# A user's own file where Trillix would go: refused, nothing changed; with --replace it says so.
mkdir -p "$work/own"
cp -a "$home" "$work/own/home"
echo "my own trillix" >"$work/own/home/.local/bin/trillix"
own_before="$(snapshot "$work/own/home")"
if HOME="$work/own/home" "$package/install.sh" >"$work/own.log" 2>&1; then
    fail "install.sh replaced a file it had not installed"
else
    check "it names the file in the way" grep -q "$work/own/home/.local/bin/trillix" "$work/own.log"
    check "and changes nothing" test "$(snapshot "$work/own/home")" == "$own_before"
fi
check "with --replace it replaces it and says so" bash -c \
    "HOME='$work/own/home' '$package/install.sh' --replace | grep -q 'replacing files it did not install'"

# A folder it cannot write to: refused before anything is written. Root may write anywhere, so
# the check runs as an ordinary user then.
locked="$work/locked-home"
mkdir -p "$locked"
runner=()
if [[ $(id -u) -eq 0 ]]; then
    runner=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
    chmod 555 "$locked"
fi
if HOME="$locked" "${runner[@]}" "$package/install.sh" >"$work/locked.log" 2>&1; then
    fail "install.sh installed into a folder it cannot write to"
else
    check "it says which folders cannot be written to" grep -q "cannot be written to" "$work/locked.log"
    check "and writes nothing" test -z "$(find "$locked" -mindepth 1)"
fi
chmod 755 "$locked"

check "--uninstall runs" bash -c "HOME='$home' '$home/.local/share/trillix/install.sh' --uninstall >/dev/null"
after="$(snapshot "$home")"
if [[ "$after" != "$before" ]]; then
    fail "--uninstall left the home different from before the install:"
    diff <(echo "$before") <(echo "$after") | head -20 || true
else
    echo "ok: --uninstall leaves the home exactly as it was"
fi

# --system, in a private view of /usr/local (a mount namespace of its own, so nothing on this
# computer changes): installs where system-wide hosts look, and --uninstall takes it all away.
if [[ $(id -u) -eq 0 ]] && command -v unshare >/dev/null; then
    check "--system installs under /usr/local and --uninstall leaves it as it was" \
        unshare --mount --propagation private bash -c '
            mount -t tmpfs none /usr/local && mkdir -p /usr/local/bin /usr/local/lib /usr/local/share &&
            before="$(find /usr/local | sort)" &&
            "$1/install.sh" --system >/dev/null &&
            test -f "/usr/local/lib/vst3/Trillix 8-Bit Effect.vst3/Contents/x86_64-linux/Trillix 8-Bit Effect.so" &&
            test -f "/usr/local/lib/lv2/Trillix 8-Bit Effect.lv2/manifest.ttl" &&
            test -x /usr/local/bin/trillix -a -f /usr/local/share/doc/trillix/manual.html &&
            grep -qx "Exec=\"/usr/local/bin/trillix\"" /usr/local/share/applications/trillix.desktop &&
            /usr/local/share/trillix/install.sh --system --uninstall >/dev/null &&
            test "$(find /usr/local | sort)" == "$before"' _ "$package"
fi

echo "== the .deb"
contents="$(dpkg-deb --contents "$dist/$deb")"
field() { dpkg-deb --field "$dist/$deb" "$1"; }
check "package trillix $version for amd64" test "$(field Package) $(field Version) $(field Architecture)" == "trillix $version amd64"
depends="$(field Depends)"
for needed in libc6 libstdc++6 libgcc-s1 libebur128-1 libcurl4 libasound2; do
    check "Depends names $needed" grep -qxF "$needed" <(sed 's/, /\n/g; s/ ([^)]*)//g' <<<"$depends")
done
for path in "./usr/lib/vst3/Trillix 8-Bit Effect.vst3/Contents/x86_64-linux/Trillix 8-Bit Effect.so" \
    "./usr/lib/lv2/Trillix 8-Bit Effect.lv2/libTrillix 8-Bit Effect.so" "./usr/lib/lv2/Trillix 8-Bit Effect.lv2/manifest.ttl" \
    "./usr/bin/trillix" "./usr/bin/trillix-render" "./usr/share/applications/trillix.desktop" \
    "./usr/share/icons/hicolor/256x256/apps/trillix.png" "./usr/share/doc/trillix/manual.html" \
    "./usr/share/doc/trillix/THIRD-PARTY-NOTICES.txt" "./usr/share/doc/trillix/copyright" \
    "./usr/share/doc/trillix/changelog.gz" "./usr/share/man/man1/trillix.1.gz" "./usr/share/man/man1/trillix-render.1.gz"; do
    check "the .deb holds ${path#.}" bash -c "grep -qF -- ' $path' <<<\"\$1\"" _ "$contents"
done
check "every file in the .deb is owned by root" bash -c "awk '{ print \$2 }' <<<\"\$1\" | sort -u | grep -qx root/root" _ "$contents"
outside_usr() { awk '{ print $6 }' <<<"$contents" | grep -v '^\./$' | grep -v '^\./usr'; }
check "nothing outside /usr" test -z "$(outside_usr)"
dpkg-deb --extract "$dist/$deb" "$work/deb-root"
check "the packaged desktop entry runs trillix from the PATH" grep -qx "Exec=trillix" "$work/deb-root/usr/share/applications/trillix.desktop"
check "the .deb's app is the tarball's" cmp "$work/deb-root/usr/bin/trillix" "$package/bin/trillix"
check "the .deb's plug-ins are the tarball's" cmp "$work/deb-root/usr/lib/lv2/Trillix 8-Bit Effect.lv2/libTrillix 8-Bit Effect.so" \
    "$package/lv2/Trillix 8-Bit Effect.lv2/libTrillix 8-Bit Effect.so"
if command -v lintian >/dev/null; then
    lintian --no-tag-display-limit "$dist/$deb" >"$work/lintian.log" 2>&1 || true
    check "lintian reports no error" bash -c "! grep -q '^E:' '$work/lintian.log'"
    grep -E '^[EW]:' "$work/lintian.log" | sed 's/^/  lintian /' || true
else
    fail "lintian is not installed (scripts/setup.sh installs it)"
fi

echo "package test: $failures failed"
[[ $failures -eq 0 ]]
