#!/usr/bin/env bash
# Fails when the VST3 or LV2 plug-in loads a shared library that plugin-libraries.txt does not
# allow: every library a plug-in brings is loaded into the host's process when it scans it.
#   plugin_libraries_test.sh ALLOWED_LIST PLUGIN_BINARY...
set -euo pipefail
allowed_list=$1
shift

mapfile -t allowed < <(grep -v '^#' "$allowed_list" | grep -v '^$')
failures=0
for binary in "$@"; do
    [[ -f "$binary" ]] || { echo "FAILED: $binary does not exist"; failures=$((failures + 1)); continue; }
    # ldd names every library the dynamic loader maps for the binary, the kernel's vDSO aside.
    mapfile -t loaded < <(ldd "$binary" | awk '$1 !~ /^linux-vdso/ && /\(0x/ { n = split($1, p, "/"); print p[n] }' | sort -u)
    [[ " ${loaded[*]} " == *" libc.so.6 "* ]] || { echo "FAILED: ldd gave nothing for $binary"; failures=$((failures + 1)); continue; }
    unexpected=()
    for library in "${loaded[@]}"; do
        [[ " ${allowed[*]} " == *" $library "* ]] || unexpected+=("$library")
    done
    echo "$(basename "$binary"): ${#loaded[@]} libraries: ${loaded[*]}"
    if [[ ${#unexpected[@]} -gt 0 ]]; then
        echo "FAILED: $(basename "$binary") loads libraries a host should not have to: ${unexpected[*]}"
        failures=$((failures + 1))
    fi
done
[[ $failures -eq 0 ]]
