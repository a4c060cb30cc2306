#!/usr/bin/env bash
# Installs @PRODUCT_NAME@ @VERSION@ from this folder.
#
#   ./install.sh               for you alone: ~/.vst3, ~/.lv2, ~/.local/bin, ~/.local/share
#   ./install.sh --system      for everyone (as root): /usr/local/lib/vst3, /usr/local/lib/lv2,
#                              /usr/local/bin, /usr/local/share
#   ./install.sh --uninstall   removes what an earlier run installed (add --system for that one)
#   ./install.sh --replace     also replaces files of the same names that it did not install
#
# It keeps a list of every file and folder it wrote (trillix/installed-files under the share
# folder); --uninstall removes exactly those and nothing else, and keeps a file you changed since.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
version="@VERSION@"
product="@PRODUCT_NAME@"

usage() {
    sed -n '2,11s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
}

system=0
uninstall=0
replace=0
for argument in "$@"; do
    case "$argument" in
        --system) system=1 ;;
        --uninstall) uninstall=1 ;;
        --replace) replace=1 ;;
        -h | --help) usage; exit 0 ;;
        *) echo "install: unknown option $argument" >&2; usage >&2; exit 2 ;;
    esac
done

if [[ $system -eq 1 ]]; then
    vst3_dir=/usr/local/lib/vst3
    lv2_dir=/usr/local/lib/lv2
    bin_dir=/usr/local/bin
    share_dir=/usr/local/share
else
    [[ -n "${HOME:-}" ]] || { echo "install: HOME is not set" >&2; exit 1; }
    vst3_dir="$HOME/.vst3"
    lv2_dir="$HOME/.lv2"
    bin_dir="$HOME/.local/bin"
    share_dir="$HOME/.local/share"
fi
record_dir="$share_dir/trillix"
record="$record_dir/installed-files"

say() { echo "install: $*"; }
refuse() { echo "install: $*" >&2; exit 1; }

checksum() { sha256sum "$1" | cut -d ' ' -f 1; }

# A file's checksum as the record has it, empty when the record does not list the file.
recorded_checksum() {
    [[ -f "$record" ]] || return 0
    awk -v path="$1" -F '\t' '$1 == "file" && $3 == path { print $2 }' "$record"
}

# Where each part of this folder goes.
destinations=(
    "vst3:$vst3_dir"
    "lv2:$lv2_dir"
    "bin:$bin_dir"
    "share:$share_dir"
    "doc:$share_dir/doc/trillix"
)

# The nearest folder that exists on the way to a path.
existing_ancestor() {
    local path="$1"
    while [[ ! -e "$path" ]]; do path="$(dirname "$path")"; done
    echo "$path"
}

check_writable() {
    local blocked=()
    local folder ancestor
    for folder in "$@"; do
        ancestor="$(existing_ancestor "$folder")"
        if [[ ! -d "$ancestor" ]]; then
            blocked+=("$folder ($ancestor is not a folder)")
        elif [[ ! -w "$ancestor" ]]; then
            blocked+=("$folder ($ancestor is not writable)")
        fi
    done
    if [[ ${#blocked[@]} -gt 0 ]]; then
        echo "install: nothing was changed; these folders cannot be written to:" >&2
        printf '  %s\n' "${blocked[@]}" >&2
        if [[ $system -eq 1 ]]; then
            echo "install: run it as root (sudo ./install.sh --system), or without --system for you alone." >&2
        fi
        exit 1
    fi
}

uninstall_recorded() {
    [[ -f "$record" ]] || refuse "nothing to uninstall: $record does not exist"
    check_writable "$record_dir"
    local entries kind sum path kept=0
    mapfile -t entries <"$record"
    rm -f "$record" "$record_dir/install.sh"
    rmdir "$record_dir" 2>/dev/null || true
    # Files first, then the folders the install made, deepest first, when they are empty.
    for entry in "${entries[@]}"; do
        IFS=$'\t' read -r kind sum path <<<"$entry"
        [[ "$kind" == file ]] || continue
        if [[ -f "$path" && ! -L "$path" ]]; then
            if [[ "$(checksum "$path")" == "$sum" ]]; then
                rm -f "$path"
            else
                say "kept $path: it changed since it was installed"
                kept=$((kept + 1))
            fi
        fi
    done
    while IFS=$'\t' read -r kind sum path; do
        [[ -d "$path" ]] && rmdir "$path" 2>/dev/null || true
    done < <(printf '%s\n' "${entries[@]}" | grep -P '^folder\t' | LC_ALL=C sort -t $'\t' -k 3 -r)
    if [[ $kept -gt 0 ]]; then
        say "$product is uninstalled ($kept changed files kept)"
    else
        say "$product is uninstalled"
    fi
}

# Every file this folder installs, as "part<TAB>relative path", in a stable order.
payload_files() {
    local entry part
    for entry in "${destinations[@]}"; do
        part="${entry%%:*}"
        (cd "$here/$part" && find . -type f -printf "$part\t%P\n" | LC_ALL=C sort)
    done
}

destination_of() { # part relative-path
    local entry
    for entry in "${destinations[@]}"; do
        if [[ "${entry%%:*}" == "$1" ]]; then
            echo "${entry#*:}/${2%.in}"
            return
        fi
    done
}

# Folders that do not exist yet on the way to a file, outermost first.
missing_folders() {
    local folder="$1" missing=()
    while [[ ! -e "$folder" ]]; do
        missing=("$folder" "${missing[@]}")
        folder="$(dirname "$folder")"
    done
    printf '%s\n' "${missing[@]}"
}

# A desktop entry names the program by its absolute path, quoted as the format asks.
desktop_exec() {
    local path="$bin_dir/trillix"
    path="${path//\\/\\\\\\\\}"
    path="${path//\"/\\\\\"}"
    path="${path//\`/\\\\\`}"
    path="${path//\$/\\\\\$}"
    echo "\"$path\""
}

install_payload() {
    local folders=() entry
    for entry in "${destinations[@]}"; do folders+=("${entry#*:}"); done
    check_writable "${folders[@]}" "$record_dir"

    # Files of the same names that an earlier run of this script did not write.
    local foreign=() part relative target
    while IFS=$'\t' read -r part relative; do
        target="$(destination_of "$part" "$relative")"
        if [[ -e "$target" || -L "$target" ]]; then
            local sum
            sum="$(recorded_checksum "$target")"
            if [[ -z "$sum" || ! -f "$target" || "$(checksum "$target")" != "$sum" ]]; then
                foreign+=("$target")
            fi
        fi
    done < <(payload_files)
    if [[ ${#foreign[@]} -gt 0 ]]; then
        if [[ $replace -eq 0 ]]; then
            echo "install: nothing was changed; these files are in the way and were not installed by this script:" >&2
            printf '  %s\n' "${foreign[@]}" >&2
            echo "install: move them away, or run again with --replace to replace them." >&2
            exit 1
        fi
        say "replacing files it did not install:"
        printf '  %s\n' "${foreign[@]}"
    fi

    # What an earlier install wrote stays listed until this one has written its own files.
    local previous="" new_record
    if [[ -f "$record" ]]; then
        previous="$(mktemp)"
        cp "$record" "$previous"
    fi
    new_record="$(mktemp)"

    while IFS=$'\t' read -r part relative; do
        target="$(destination_of "$part" "$relative")"
        while IFS= read -r folder; do
            [[ -n "$folder" ]] || continue
            mkdir "$folder"
            printf 'folder\t-\t%s\n' "$folder" >>"$new_record"
        done < <(missing_folders "$(dirname "$target")")
        rm -rf "$target"
        if [[ "$relative" == *.desktop.in ]]; then
            sed "s|@EXEC@|$(desktop_exec | sed 's/[&|\\]/\\&/g')|" "$here/$part/$relative" >"$target"
            chmod 644 "$target"
        else
            cp "$here/$part/$relative" "$target"
            chmod "$([[ -x "$here/$part/$relative" ]] && echo 755 || echo 644)" "$target"
        fi
        printf 'file\t%s\t%s\n' "$(checksum "$target")" "$target" >>"$new_record"
    done < <(payload_files)

    # Files and folders of an earlier version that this one no longer has.
    if [[ -n "$previous" ]]; then
        local kind sum path
        while IFS=$'\t' read -r kind sum path; do
            if [[ "$kind" == file ]] && ! grep -qF -- "$(printf '\t%s' "$path")" "$new_record"; then
                [[ -f "$path" && "$(checksum "$path")" == "$sum" ]] && rm -f "$path"
            fi
        done <"$previous"
        # Folders the earlier install made stay the install's own.
        grep -P '^folder\t' "$previous" >>"$new_record" || true
        rm -f "$previous"
    fi

    mkdir -p "$record_dir"
    LC_ALL=C sort -u "$new_record" >"$record"
    rm -f "$new_record"
    # A copy of this script stays with the list, for uninstalling when this folder is gone.
    cp "${BASH_SOURCE[0]}" "$record_dir/install.sh.new"
    chmod 755 "$record_dir/install.sh.new"
    mv -f "$record_dir/install.sh.new" "$record_dir/install.sh"

    say "$product $version is installed:"
    say "  VST3        $vst3_dir/$product.vst3"
    say "  LV2         $lv2_dir/$product.lv2"
    say "  Standalone  $bin_dir/trillix (and in your desktop's menu)"
    say "  Renderer    $bin_dir/trillix-render"
    say "  Manual      $share_dir/doc/trillix/manual.html"
    if ! /sbin/ldconfig -p 2>/dev/null | grep -q 'libcurl\.so\.4 '; then
        say "note: the update checker needs libcurl (on Debian and Ubuntu: apt install libcurl4)"
    fi
    if [[ $system -eq 0 && ":$PATH:" != *":$bin_dir:"* ]]; then
        say "note: $bin_dir is not on your PATH; the menu entry works anyway"
    fi
}

if [[ $uninstall -eq 1 ]]; then
    uninstall_recorded
else
    install_payload
fi
