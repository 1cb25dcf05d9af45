"""What gscour must write, from the fixtures written out by hand: each byte's replacement, the usage screen and
the bundled sample's output. ctest gives their paths, and the build's version, in the environment."""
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


def usage_screen(line_end=b"\n"):
    """The usage screen with the build's version in place of @VERSION@, each line ended by line_end."""
    with open(setting("GSCOUR_USAGE_SCREEN"), "rb") as f:
        screen = f.read()
    if b"@VERSION@" not in screen:
        raise SystemExit("the usage screen's fixture holds no @VERSION@")
    return screen.replace(b"@VERSION@", setting("GSCOUR_VERSION").encode()).replace(b"\n", line_end)


def sample_expected():
    with open(setting("GSCOUR_SAMPLE_EXPECTED"), "rb") as f:
        return f.read()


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
