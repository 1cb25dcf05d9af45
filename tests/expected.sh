# What gscour must write, for the shell tests (sourced by bash): the named cases of the fixture written out by
# hand, whose path ctest gives in GSCOUR_CASES.

# Writes the bytes of the "in" or "out" line (part) of the fixture's case named name, where they are hex pairs.
case_bytes() {
    local name=$1 part=$2 escapes
    [ -n "${GSCOUR_CASES:-}" ] || { echo "GSCOUR_CASES is not set: run the test through ctest" >&2; return 1; }
    escapes=$(awk -v name="$name" -v part="$part" '
        { sub(/#.*/, "") }
        $1 == "case" { $1 = ""; sub(/^ +/, ""); current = $0; next }
        current == name && $1 == part { for (i = 2; i <= NF; ++i) printf "\\x%s", $i; found = 1 }
        END { exit !found }' "$GSCOUR_CASES") ||
        { echo "$GSCOUR_CASES has no $part line of hex pairs for the case \"$name\"" >&2; return 1; }
    printf '%b' "$escapes"
}
