"""What gscour must write, from the fixtures written out by hand: each byte's replacement, the usage screen, the
bundled sample's output and the small named cases. ctest gives their paths, and the build's version, in the
environment."""
import functools
import os
import re

HEX_BYTE = "[0-9A-Fa-f]{2}"


def setting(name):
    value = os.environ.get(name)
    if not value:
        raise SystemExit(f"{name} is not set: run the test through ctest")
    return value


def read_replacements(path):
    """The fixture's rows as a list indexed by byte: each row is a byte and the bytes it becomes, both in hex,
    and "#" starts a comment. Every byte must have exactly one row."""
    replacements = [None] * 256
    with open(path, encoding="utf-8") as rows:
        for number, line in enumerate(rows, 1):
            fields = line.partition("#")[0].split()
            if not fields:
                continue
            if len(fields) != 2 or not re.fullmatch(HEX_BYTE, fields[0]) \
                    or not re.fullmatch(f"({HEX_BYTE})+", fields[1]):
                raise SystemExit(f"{path}:{number}: a row is a byte and its replacement, in hex")
            byte = int(fields[0], 16)
            if replacements[byte] is not None:
                raise SystemExit(f"{path}:{number}: a second row for byte {fields[0]}")
            replacements[byte] = bytes.fromhex(fields[1])
    missing = [f"{byte:02X}" for byte, replacement in enumerate(replacements) if replacement is None]
    if missing:
        raise SystemExit(f"{path}: no row for byte {' '.join(missing)}")
    return replacements


@functools.cache
def replacements():
    """The fixture's replacements, read when first asked for, so that a module can be imported without it."""
    return read_replacements(setting("GSCOUR_REPLACEMENTS"))


def expected_output(data):
    table = replacements()
    return b"".join(table[byte] for byte in data)


def first_difference(data, output):
    """None where output is what data must become; otherwise names the first input byte that came out wrong."""
    at, table = 0, replacements()
    for offset, byte in enumerate(data):
        wanted = table[byte]
        got = output[at:at + len(wanted)]
        if got != wanted:
            return f"byte {byte:02X} at offset {offset}: expected {wanted.hex(' ')}, got {got.hex(' ') or 'nothing'}"
        at += len(wanted)
    if at != len(output):
        return f"{len(output) - at} bytes more than expected after the last input byte"
    return None


def read_cases(path, sample_path):
    """The fixture's cases as (name, input, output): "case" and a name, then "in" and "out", each hex pairs or the
    words that name bytes ("every byte", "sample": the file at sample_path, "by the replacements" of the input);
    "#" starts a comment."""
    cases, parts = [], 2  # of the last case: its in and out
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            key, _, words = line.partition("#")[0].strip().partition(" ")
            words = " ".join(words.split())
            if not key:
                continue
            if key == "case" and parts == 2 and words:
                cases.append([words, None, None])
                parts = 0
            elif key == "in" and parts == 0 and words in ("every byte", "sample"):
                cases[-1][1] = bytes(range(256)) if words == "every byte" else open(sample_path, "rb").read()
                parts = 1
            elif key == "out" and parts == 1 and words == "by the replacements":
                cases[-1][2] = expected_output(cases[-1][1])
                parts = 2
            elif key in ("in", "out") and parts == (key == "out") and re.fullmatch(f"({HEX_BYTE} ?)+", words):
                cases[-1][1 if key == "in" else 2] = bytes.fromhex(words)
                parts += 1
            else:
                raise SystemExit(f"{path}:{number}: each case is \"case\" and a name, then one \"in\" and one \"out\"")
    if parts != 2:
        raise SystemExit(f"{path}: the last case has no \"in\" or no \"out\"")
    return [tuple(case) for case in cases]


@functools.cache
def cases():
    """The fixture's named cases, read when first asked for."""
    return read_cases(setting("GSCOUR_CASES"), setting("GSCOUR_SAMPLE"))


def usage_screen(line_end=b"\n"):
    """The usage screen with the build's version in place of @VERSION@, each line ended by line_end."""
    with open(setting("GSCOUR_USAGE_SCREEN"), "rb") as f:
        screen = f.read()
    if b"@VERSION@" not in screen:
        raise SystemExit("the usage screen's fixture holds no @VERSION@")
    return screen.replace(b"@VERSION@", setting("GSCOUR_VERSION").encode()).replace(b"\n", line_end)


def output_difference(data, output, wanted):
    """None where output is wanted; otherwise where it differs and, unless data (the input that was filtered) is
    None, which input byte came out wrong first."""
    if output == wanted:
        return None
    at = next((i for i, (a, b) in enumerate(zip(output, wanted)) if a != b), min(len(output), len(wanted)))
    named = None if data is None else first_difference(data, output)
    return (f"{len(output)} bytes, expected {len(wanted)}, the first difference at offset {at}\n"
            f"    got      {output[at:at + 32].hex(' ')}\n    expected {wanted[at:at + 32].hex(' ')}"
            + (f"\n    {named}" if named else ""))
