#!/usr/bin/env bash
# Builds a release from the current commit and writes it to dist/ (or --out):
#   Tovalin-VERSION-linux-x86_64.tar.gz   the plug-ins, the Standalone app, the renderer, the
#                                         manual, man pages and notices, and install.sh
#   trillix_VERSION_amd64.deb             the same for Debian and Ubuntu
#   manifest.json                         the signed update list that offers the tarball
#   SHA256SUMS
#
# usage: scripts/release.sh --key PRIVATE_KEY_FILE --url-prefix https://HOST/PATH/
#                           [--public-key FILE] [--notes FILE] [--out DIR]
#
# Names and version come from the product's identity (scripts/lib/identity.sh); the sources are
# the commit's, exported with git archive, so uncommitted changes never reach a release. The private key (a key file of
# tools/update-signer) is read only by update-signer and never printed; the list is checked
# against --public-key (Resources/update-signing-key.pub by default, the key the plug-in trusts).
# Two runs on one commit write the same bytes: every time stamp is the commit's, archive members
# are sorted and owned by root, and the build folders are mapped out of the binaries.
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"

usage() { sed -n '2,17s/^# \{0,1\}//p' "$0"; }
fail() { echo "release: $*" >&2; exit 1; }

key="" url_prefix="" public_key="$repo/Resources/update-signing-key.pub" notes_file="" out="$repo/dist"
while [[ $# -gt 0 ]]; do
    case "$1" in
        --key) key="$(realpath "$2")"; shift 2 ;;
        --url-prefix) url_prefix="$2"; shift 2 ;;
        --public-key) public_key="$(realpath "$2")"; shift 2 ;;
        --notes) notes_file="$(realpath "$2")"; shift 2 ;;
        --out) out="$(realpath -m "$2")"; shift 2 ;;
        -h | --help) usage; exit 0 ;;
        *) usage >&2; exit 2 ;;
    esac
done
[[ -n "$key" && -n "$url_prefix" ]] || { usage >&2; exit 2; }
[[ -r "$key" ]] || fail "cannot read the private key $key"
[[ "$url_prefix" == https://*/* ]] || fail "--url-prefix must be an https address ending in a folder, e.g. https://downloads.fennick.audio/trillix/"
[[ "$url_prefix" == */ ]] || url_prefix="$url_prefix/"

commit="$(git rev-parse HEAD)"
SOURCE_DATE_EPOCH="$(git log -1 --format=%ct "$commit")"
export SOURCE_DATE_EPOCH
[[ -z "$(git status --porcelain --untracked-files=no)" ]] ||
    echo "release: note: uncommitted changes are not part of the release (it builds commit ${commit:0:12})"

# The work folder is wiped and rebuilt each time; ccache, when present, saves the compiling.
work="$repo/${TRILLIX_RELEASE_WORK:-build/package}"
source_dir="$work/source"
build_dir="$work/build"
rm -rf "$work"
mkdir -p "$source_dir" "$out"
git archive --format=tar "$commit" | tar -x -C "$source_dir"

# The name, maker, key, addresses and version of the commit being released.
# shellcheck source=scripts/lib/identity.sh
source "$source_dir/scripts/lib/identity.sh"
version="$TRILLIX_VERSION"
product="$TRILLIX_PRODUCT_NAME"
tarball="$TRILLIX_PRODUCT_KEY-$version-linux-x86_64.tar.gz"
deb="trillix_${version}_amd64.deb"

# Writes a packaging template with the product's identity filled in: fill TEMPLATE [sed options]
fill() {
    local template="$1"
    shift
    sed -e "s|@VERSION@|$(literal "$version")|g" -e "s|@PRODUCT_NAME@|$(literal "$product")|g" \
        -e "s|@PRODUCT_KEY@|$(literal "$TRILLIX_PRODUCT_KEY")|g" \
        -e "s|@PRODUCT_DESCRIPTION@|$(literal "$TRILLIX_PRODUCT_DESCRIPTION")|g" \
        -e "s|@PRODUCT_PAGE@|$(literal "$TRILLIX_PRODUCT_PAGE")|g" -e "s|@MAKER@|$(literal "$TRILLIX_MAKER_NAME")|g" \
        -e "s|@MAKER_CONTACT@|$(literal "$TRILLIX_MAKER_CONTACT")|g" "$@" "$template"
}
literal() { sed 's/[&|\\]/\\&/g' <<<"$1"; }

echo "== release $version: building (commit ${commit:0:12})"
mapped="/usr/src/trillix-$version"
prefix_maps="-ffile-prefix-map=$source_dir=$mapped -ffile-prefix-map=$build_dir=$mapped/build"
(
    cd "$source_dir"
    ./scripts/setup.sh
    export CCACHE_BASEDIR="$work" CCACHE_NOHASHDIR=1
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRILLIX_BUILD_TESTS=OFF \
        -DTRILLIX_BUILD_BENCHMARKS=OFF -DTRILLIX_BUILD_TOOLS=ON \
        -DCMAKE_C_FLAGS="$prefix_maps" -DCMAKE_CXX_FLAGS="$prefix_maps" >/dev/null
    cmake --build "$build_dir" --target Trillix_VST3 Trillix_LV2 Trillix_Standalone trillix-render update-signer
)

artefacts="$build_dir/Source/Trillix_artefacts/Release"
signer="$build_dir/tools/update-signer/update-signer"
packaging="$source_dir/packaging"

# Everything both packages hold, laid out by kind; install.sh and the .deb map it to folders.
echo "== release $version: staging"
payload="$work/payload"
mkdir -p "$payload"/{vst3,lv2,bin,doc,share/applications,share/icons/hicolor/256x256/apps,share/man/man1}
cp -R "$artefacts/VST3/$product.vst3" "$payload/vst3/"
cp -R "$artefacts/LV2/$product.lv2" "$payload/lv2/"
cp "$artefacts/Standalone/$product" "$payload/bin/trillix"
cp "$build_dir/tools/render/trillix-render" "$payload/bin/trillix-render"
find "$payload" -type f \( -name '*.so' -o -perm -u+x \) -exec strip --strip-unneeded {} +
"$source_dir/docs/manual/render.sh" "$payload/doc/manual.html"
cp "$source_dir/LICENSE" "$source_dir/Resources/THIRD-PARTY-NOTICES.txt" "$payload/doc/"
fill "$packaging/trillix.desktop.in" >"$payload/share/applications/trillix.desktop.in"
/usr/bin/python3 "$packaging/make_icon.py" 256 "$payload/share/icons/hicolor/256x256/apps/trillix.png"
for page in trillix trillix-render; do
    pandoc --standalone --from markdown --to man "$packaging/man/$page.1.md" --output "$payload/share/man/man1/$page.1"
done

# Same modes and times whatever the umask and the clock said.
normalise() {
    find "$1" -type d -exec chmod 755 {} +
    find "$1" -type f -perm -u+x -exec chmod 755 {} +
    find "$1" -type f ! -perm -u+x -exec chmod 644 {} +
    find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

archive() { # folder output: the folder is the archive's one top-level entry
    tar --create --sort=name --format=gnu --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
        --directory="$(dirname "$1")" "$(basename "$1")" | gzip -9 --no-name >"$2"
}

echo "== release $version: $tarball"
bundle="$work/tarball/trillix-$version"
mkdir -p "$bundle"
cp -R "$payload"/. "$bundle/"
fill "$packaging/install.sh" >"$bundle/install.sh"
chmod 755 "$bundle/install.sh"
normalise "$bundle"
archive "$bundle" "$out/$tarball"

echo "== release $version: $deb"
root="$work/deb/root"
docs="$root/usr/share/doc/trillix"
mkdir -p "$root/DEBIAN" "$root/usr/lib/vst3" "$root/usr/lib/lv2" "$root/usr/bin" "$docs"
cp -R "$payload/vst3"/. "$root/usr/lib/vst3/"
cp -R "$payload/lv2"/. "$root/usr/lib/lv2/"
cp "$payload/bin"/* "$root/usr/bin/"
cp -R "$payload/share" "$root/usr/"
sed 's|@EXEC@|trillix|' "$root/usr/share/applications/trillix.desktop.in" >"$root/usr/share/applications/trillix.desktop"
rm "$root/usr/share/applications/trillix.desktop.in"
gzip -9 --no-name "$root/usr/share/man/man1"/*.1
cp "$payload/doc/manual.html" "$payload/doc/THIRD-PARTY-NOTICES.txt" "$docs/"
mkdir -p "$root/usr/share/lintian/overrides"
cp "$packaging/debian/lintian-overrides" "$root/usr/share/lintian/overrides/trillix"
fill "$packaging/debian/copyright" -e "s|@YEAR@|$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y)|" >"$docs/copyright"
fill "$packaging/debian/changelog" -e "s|@DATE@|$(date -u -R -d "@$SOURCE_DATE_EPOCH")|" | gzip -9 --no-name >"$docs/changelog.gz"
# dpkg-shlibdeps reads the libraries the binaries need and names the packages that hold them.
# libcurl is opened only when the update checker runs, so no binary names it: it is added here.
shlibs_work="$work/deb/shlibs"
mkdir -p "$shlibs_work/debian"
printf 'Source: trillix\n\nPackage: trillix\nArchitecture: amd64\n' >"$shlibs_work/debian/control"
mapfile -t binaries < <(find "$root/usr" -type f \( -name '*.so' -o -perm -u+x \) | LC_ALL=C sort)
depends="$(cd "$shlibs_work" && dpkg-shlibdeps -O "${binaries[@]}" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')"
[[ -n "$depends" ]] || fail "dpkg-shlibdeps named no dependencies"
fill "$packaging/debian/control" -e "s|@DEPENDS@|$depends, libcurl4|" \
    -e "s|@SIZE@|$(du -k -s --apparent-size "$root/usr" | cut -f 1)|" >"$root/DEBIAN/control"
(cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum >DEBIAN/md5sums)
normalise "$root"
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
dpkg-deb --root-owner-group -Zxz --build "$root" "$out/$deb" >/dev/null

echo "== release $version: manifest.json"
size="$(stat -c %s "$out/$tarball")"
sha256="$(sha256sum "$out/$tarball" | cut -d ' ' -f 1)"
notes="$product $version."
[[ -n "$notes_file" ]] && notes="$(cat "$notes_file")"
/usr/bin/python3 "$packaging/update_payload.py" "$work/payload.json" "$TRILLIX_PRODUCT_KEY" "$product" \
    "$TRILLIX_PRODUCT_PAGE" "$version" \
    "$(date -u -d "@$SOURCE_DATE_EPOCH" +%F)" "$notes" "$url_prefix$tarball" "$sha256" "$size"
rm -f "$out/manifest.json"
"$signer" sign "$key" "$work/payload.json" "$out/manifest.json" >/dev/null
"$signer" verify "$public_key" "$out/manifest.json" "$TRILLIX_PRODUCT_KEY" 0 linux-x86_64 >/dev/null ||
    fail "the signed list does not verify with $public_key: is it the public half of the key?"

(cd "$out" && sha256sum "$tarball" "$deb" manifest.json >SHA256SUMS)
echo "== release $version: done"
(cd "$out" && ls -l "$tarball" "$deb" manifest.json SHA256SUMS)
