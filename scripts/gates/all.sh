#!/usr/bin/env bash
# Runs every quality gate, each to its end even when an earlier one failed, and sums up.
# The strict-warnings gate is part of scripts/test.sh (-Werror in the plain build); the
# sanitizer and fuzzer builds below compile our code with clang and -Werror as well.
set -uo pipefail
cd "$(dirname "$0")"

passed=0
failed=()
for gate in asan tsan fuzz release; do
    echo "== gate: $gate"
    if "./$gate.sh"; then
        passed=$((passed + 1))
    else
        failed+=("$gate")
    fi
done

echo "== failed gates: ${failed[*]:-none}"
echo "gates: $passed passed, ${#failed[@]} failed"
[[ ${#failed[@]} -eq 0 ]]
