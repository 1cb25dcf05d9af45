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
    for (size i = 0; i < count; ++i) {
        const unsigned char byte = in[i];
        __builtin_memcpy(out, replacements.bytes[byte], longest_replacement);
        out += replacements.length[byte];
    }
    return out;
}

#if defined(__SSE2__)

typedef signed char bytes16 __attribute__((vector_size(16)));
typedef char char16 __attribute__((vector_size(16)));

inline bytes16 load16(const unsigned char* p)
{
    bytes16 v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

inline void store16(unsigned char* p, bytes16 v) { __builtin_memcpy(p, &v, sizeof v); }

// All bits set in each lane whose byte passes unchanged: 0x20-0x7F (positive above 0x1F), LF or CR.
inline bytes16 passes_unchanged(bytes16 v) { return (v > 0x1F) | (v == '\n') | (v == '\r'); }

inline unsigned lane_bits(bytes16 lanes)
{
    return static_cast<unsigned>(__builtin_ia32_pmovmskb128(reinterpret_cast<char16>(lanes)));
}

// Converts the 16 bytes at in, whose bytes to replace are the set bits of to_replace, and returns the new end of out.
// Reads up to 15 bytes past the 16.
inline unsigned char* convert16(const unsigned char* in, unsigned to_replace, unsigned char* out)
{
    unsigned done = 0;
    while (to_replace != 0) {
        const auto next = static_cast<unsigned>(__builtin_ctz(to_replace));
        store16(out, load16(in + done));
        out += next - done;
        out = replace_each(in + next, 1, out);
        done = next + 1;
        to_replace &= to_replace - 1;
    }
    store16(out, load16(in + done));
    return out + (16 - done);
}

// Converts 64-byte groups while 16 more bytes can be read past the group; returns how many input bytes it took.
size convert_groups(const unsigned char* in, size count, unsigned char*& out)
{
    constexpr unsigned all_lanes = 0xFFFF;
    size done = 0;
    for (; count - done >= 64 + 16; done += 64) {
        const unsigned char* group = in + done;
        const bytes16 v0 = load16(group), v1 = load16(group + 16), v2 = load16(group + 32), v3 = load16(group + 48);
        const bytes16 p0 = passes_unchanged(v0), p1 = passes_unchanged(v1);
        const bytes16 p2 = passes_unchanged(v2), p3 = passes_unchanged(v3);
        if (lane_bits(p0 & p1 & p2 & p3) == all_lanes) {
            store16(out, v0);
            store16(out + 16, v1);
            store16(out + 32, v2);
            store16(out + 48, v3);
            out += 64;
            continue;
        }
        out = convert16(group, ~lane_bits(p0) & all_lanes, out);
        out = convert16(group + 16, ~lane_bits(p1) & all_lanes, out);
        out = convert16(group + 32, ~lane_bits(p2) & all_lanes, out);
        out = convert16(group + 48, ~lane_bits(p3) & all_lanes, out);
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
