# Sourced by the scripts that need the product's identity: its name, maker, key, addresses and
# version, read from the one place they are written (cmake/ProductIdentity.cmake, and the version
# from the top CMakeLists.txt's project()). Sets the shell variables of the same names
# (TRILLIX_PRODUCT_NAME, TRILLIX_PRODUCT_KEY, TRILLIX_MAKER_NAME, ..., TRILLIX_VERSION).
identity_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
while IFS=$'\t' read -r identity_name identity_value; do
    printf -v "$identity_name" '%s' "$identity_value"
done < <(sed -n 's/^set(\(TRILLIX_[A-Z0-9_]*\) "\([^"$]*\)")$/\1\t\2/p' "$identity_root/cmake/ProductIdentity.cmake")
TRILLIX_VERSION="$(sed -n 's/^project(Trillix VERSION \([0-9.]*\).*/\1/p' "$identity_root/CMakeLists.txt")"
[[ -n "$TRILLIX_VERSION" && -n "${TRILLIX_PRODUCT_NAME:-}" && -n "${TRILLIX_PRODUCT_KEY:-}" ]] || {
    echo "identity: cannot read the product's identity from $identity_root/cmake" >&2
    exit 1
}
unset identity_root identity_name identity_value
