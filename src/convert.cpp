// The byte rules, once: control bytes in control_text, extended bytes in extended_rows.
// convert_control and convert_extended apply them one byte at a time; convert_block applies
// a table built from the same rules at compile time.
#include "convert.h"

namespace {

using platform::size;

// The extended-character table: the replacement of each byte from 0x80, in code page 437 order.
// Every byte past the last row has no letter of its own and becomes a space.
constexpr const char* extended_rows[] = {
    "C", "u",  "e",  "a", "a", "a", "a", "c",  // 80-87  Ç ü é â ä à å ç
    "e", "e",  "e",  "i", "i", "i", "A", "A",  // 88-8F  ê ë è ï î ì Ä Å
    "E", "ae", "AE", "o", "o", "o", "u", "u",  // 90-97  É æ Æ ô ö ò û ù
    "y", "O",  "U",  " ", " ", " ", " ", " ",  // 98-9F  ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "a", "i",  "o",  "u", "n", "N", "a", "o",  // A0-A7  á í ó ú ñ Ñ ª º
};
constexpr unsigned first_extended = 0x80;
constexpr unsigned extended_row_count = sizeof extended_rows / sizeof extended_rows[0];

constexpr const char* control_text(unsigned char byte)
{
    switch (byte) {
    case '\t': return "        ";  // always eight: tab stops are not computed, so columns stay put
    case '\n': return "\n";
    case '\r': return "\r";
    default: return " ";
    }
}

constexpr const char* extended_text(unsigned char byte)
{
    const unsigned row = byte - first_extended;
    return row < extended_row_count ? extended_rows[row] : " ";
}

constexpr size text_length(const char* text)
{
    size length = 0;
    while (text[length] != '\0')
        ++length;
    return length;
}

// Writes all but the last byte of text to standard output and returns the last.
unsigned char emit_leading(const char* text)
{
    const size length = text_length(text);
    platform::write_output(reinterpret_cast<const unsigned char*>(text), length - 1);
    return static_cast<unsigned char>(text[length - 1]);
}

// Every byte's replacement, padded to longest_replacement so that one fixed-size copy moves it.
struct replacement_table {
    alignas(8) unsigned char bytes[256][longest_replacement];
    unsigned char length[256];
};

constexpr replacement_table make_replacement_table()
{
    replacement_table table{};
    for (unsigned value = 0; value < 256; ++value) {
        const auto byte = static_cast<unsigned char>(value);
        if (byte >= 0x20 && byte <= 0x7F) {
            table.bytes[value][0] = byte;
            table.length[value] = 1;
            continue;
        }
        const char* text = byte < 0x20 ? control_text(byte) : extended_text(byte);
        const size length = text_length(text);
        for (size i = 0; i < length; ++i)
            table.bytes[value][i] = static_cast<unsigned char>(text[i]);
        table.length[value] = static_cast<unsigned char>(length);
    }
    return table;
}

constexpr replacement_table replacements = make_replacement_table();

// Writes the replacement of every byte of in[0, count) to out without branching on the byte; returns the new end.
inline unsigned char* replace_each(const unsigned char* in, size count, unsigned char* out)
{
#pragma GCC unroll 8
    for (size i = 0; i < count; ++i) {
        const unsigned char byte = in[i];
        __builtin_memcpy(out, replacements.bytes[byte], longest_replacement);
        out += replacements.length[byte];
    }
    return out;
}

#if defined(__SSE2__)

typedef unsigned char bytes16 __attribute__((vector_size(16)));
typedef signed char signed16 __attribute__((vector_size(16)));
typedef char char16 __attribute__((vector_size(16)));

inline bytes16 load16(const unsigned char* p)
{
    bytes16 v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

inline void store16(unsigned char* p, bytes16 v) { __builtin_memcpy(p, &v, sizeof v); }

// All bits set in each lane whose byte passes unchanged: 0x20-0x7F, LF or CR. min(v, v ^ 7) folds CR onto LF
// and keeps every other byte within its class; xor 0x15 then moves LF to 0x1F, just under the printable bytes,
// so that one signed comparison tests all three.
inline signed16 passes_unchanged(bytes16 v)
{
    const bytes16 flipped = v ^ 7;
    const bytes16 folded = flipped < v ? flipped : v;
    return reinterpret_cast<signed16>(folded ^ 0x15) > 0x1E;
}

inline unsigned long long lane_bits(signed16 lanes)
{
    return static_cast<unsigned>(__builtin_ia32_pmovmskb128(reinterpret_cast<char16>(lanes)));
}

constexpr size group_size = 64;
// A replacement longer than one byte moves the rest of its group along, reading up to 64 bytes past the group.
constexpr size group_lookahead = 64;
// Finding bytes to replace one by one pays only while they are few; past this many, the rest of the group is
// replaced byte for byte.
constexpr int sparse_limit = 4;

// The vector tests above name the bytes that the rules treat alike; the rules must agree with them.
constexpr bool passes_unchanged_in_rules(unsigned value)
{
    return replacements.length[value] == 1 && replacements.bytes[value][0] == value;
}
constexpr bool unchanged_bytes_agree()
{
    for (unsigned value = 0; value < 256; ++value)
        if (passes_unchanged_in_rules(value) != ((value >= 0x20 && value <= 0x7F) || value == '\n' || value == '\r'))
            return false;
    return true;
}
constexpr bool lengthening_bytes_agree()
{
    for (unsigned value = 0; value < 256; ++value)
        if ((replacements.length[value] > 1) != (value == '\t' || value == 0x91 || value == 0x92))
            return false;
    return true;
}
static_assert(unchanged_bytes_agree(), "passes_unchanged must test exactly the bytes that the rules keep");
static_assert(lengthening_bytes_agree(), "lengthens must test exactly the bytes with longer replacements");

// All bits set in each lane whose replacement is longer than one byte: tab, and 0x91 or 0x92, which
// min(v, v ^ 3) folds onto 0x91 and no other byte.
inline signed16 lengthens(bytes16 v)
{
    const bytes16 flipped = v ^ 3;
    return (v == '\t') | ((flipped < v ? flipped : v) == 0x91);
}

inline unsigned long long group_bits(const unsigned char* in, signed16 (*test)(bytes16))
{
    return lane_bits(test(load16(in))) | lane_bits(test(load16(in + 16))) << 16 |
           lane_bits(test(load16(in + 32))) << 32 | lane_bits(test(load16(in + 48))) << 48;
}

// Replaces each byte of the group from first on: one byte for one byte, then each longer replacement is given
// room by moving what follows it. out holds the group's output up to first; returns the group's end.
inline unsigned char* replace_dense(const unsigned char* in, size first, unsigned char* out)
{
#pragma GCC unroll 8
    for (size i = first; i < group_size; ++i)
        out[i] = replacements.bytes[in[i]][0];
    unsigned long long lengthening = group_bits(in, lengthens) >> first << first;
    while (lengthening != 0) {
        const auto at = static_cast<size>(__builtin_ctzll(lengthening));
        const unsigned char byte = in[at];
        const bytes16 r0 = load16(out + at + 1), r1 = load16(out + at + 17);
        const bytes16 r2 = load16(out + at + 33), r3 = load16(out + at + 49);
        __builtin_memcpy(out + at, replacements.bytes[byte], longest_replacement);
        out += replacements.length[byte] - 1;
        store16(out + at + 1, r0);
        store16(out + at + 17, r1);
        store16(out + at + 33, r2);
        store16(out + at + 49, r3);
        lengthening &= lengthening - 1;
    }
    return out + group_size;
}

// out already holds a copy of the group at in: replaces its bytes marked in to_replace and returns the group's end.
inline unsigned char* patch_group(const unsigned char* in, unsigned long long to_replace, unsigned char* out)
{
    for (int left = sparse_limit; to_replace != 0; --left) {
        const auto next = static_cast<size>(__builtin_ctzll(to_replace));
        if (left == 0)
            return replace_dense(in, next, out);
        const unsigned char byte = in[next];
        if (replacements.length[byte] == 1) {
            out[next] = replacements.bytes[byte][0];
        } else {
            __builtin_memcpy(out + next, replacements.bytes[byte], longest_replacement);
            out += replacements.length[byte] - 1;
            for (size i = next + 1; i < group_size; i += 16)
                store16(out + i, load16(in + i));
        }
        to_replace &= to_replace - 1;
    }
    return out + group_size;
}

// Converts 64-byte groups while the lookahead can still be read; returns how many input bytes it took.
size convert_groups(const unsigned char* in, size count, unsigned char*& out)
{
    size done = 0;
    for (; count - done >= group_size + group_lookahead; done += group_size) {
        const unsigned char* group = in + done;
        const bytes16 v0 = load16(group), v1 = load16(group + 16), v2 = load16(group + 32), v3 = load16(group + 48);
        store16(out, v0);
        store16(out + 16, v1);
        store16(out + 32, v2);
        store16(out + 48, v3);
        const signed16 p0 = passes_unchanged(v0), p1 = passes_unchanged(v1);
        const signed16 p2 = passes_unchanged(v2), p3 = passes_unchanged(v3);
        if (lane_bits(p0 & p1 & p2 & p3) == 0xFFFF) {
            out += group_size;
            continue;
        }
        const unsigned long long unchanged =
            lane_bits(p0) | lane_bits(p1) << 16 | lane_bits(p2) << 32 | lane_bits(p3) << 48;
        out = patch_group(group, ~unchanged, out);
    }
    return done;
}

#else

// One machine word of bytes at a time: a word that passes unchanged is copied whole.
using word = unsigned long;
constexpr word low_bits = ~word(0) / 0xFF;  // 0x01 in every byte
constexpr word high_bits = low_bits * 0x80;

// The high bit of each byte of x that is zero.
constexpr word zero_bytes(word x) { return ~(((x & ~high_bits) + ~high_bits) | x) & high_bits; }

// The high bit of each byte of x that passes unchanged: 0x20-0x7F, LF or CR.
constexpr word unchanged_bytes(word x)
{
    const word printable = ((x & ~high_bits) + low_bits * 0x60) & ~x & high_bits;
    return printable | zero_bytes(x ^ (low_bits * '\n')) | zero_bytes(x ^ (low_bits * '\r'));
}

size convert_groups(const unsigned char* in, size count, unsigned char*& out)
{
    size done = 0;
    for (; count - done >= sizeof(word); done += sizeof(word)) {
        word x;
        __builtin_memcpy(&x, in + done, sizeof x);
        if (unchanged_bytes(x) == high_bits) {
            __builtin_memcpy(out, &x, sizeof x);
            out += sizeof x;
        } else {
            out = replace_each(in + done, sizeof x, out);
        }
    }
    return done;
}

#endif

}  // namespace

unsigned char convert_control(unsigned char byte) { return emit_leading(control_text(byte)); }

unsigned char convert_extended(unsigned char byte) { return emit_leading(extended_text(byte)); }

size convert_block(const unsigned char* in, size count, unsigned char* out)
{
    unsigned char* const start = out;
    const size done = convert_groups(in, count, out);
    out = replace_each(in + done, count - done, out);
    return static_cast<size>(out - start);
}
