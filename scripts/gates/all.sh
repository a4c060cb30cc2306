#!/usr/bin/env bash
# Runs every quality gate, each to its end even when an earlier one failed, and sums up.
# The strict-warnings gate is part of scripts/test.sh (-Werror in the plain build); the
# sanitizer and fuzzer builds below compile our code with clang and -Werror as well.
set -uo pipefail
cd "$(dirname "$0")"

logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
passed=0
failed=()
for gate in asan tsan fuzz release; do
    echo "== gate: $gate"
    if "./$gate.sh" 2>&1 | tee "$logs/$gate.log"; then
        passed=$((passed + 1))
    else
        failed+=("$gate")
    fi
done

# A failing gate's last words again at the end, where a CI log's tail shows them.
for gate in "${failed[@]}"; do
    echo "== the end of what the $gate gate printed:"
    tail -n 80 "$logs/$gate.log"
done
echo "== failed gates: ${failed[*]:-none}"
echo "gates: $passed passed, ${#failed[@]} failed"
[[ ${#failed[@]} -eq 0 ]]
