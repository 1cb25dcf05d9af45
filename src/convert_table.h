// The table that the block kernels apply: every byte's replacement, built from the byte rules at compile time.
#ifndef GSCOUR_CONVERT_TABLE_H
#define GSCOUR_CONVERT_TABLE_H

#include "convert_rules.h"

// Unrolls the loop that follows by n, through the pragma that the compiler knows.
#define GSCOUR_PRAGMA(text) _Pragma(#text)
#if defined(__clang__)
#define GSCOUR_UNROLL(n) GSCOUR_PRAGMA(unroll n)
#else
#define GSCOUR_UNROLL(n) GSCOUR_PRAGMA(GCC unroll n)
#endif

namespace {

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
        const char* text = byte < 0x20 ? convert_control(byte) : convert_extended(byte);
        const size length = text_length(text);
        for (size i = 0; i < length; ++i)
            table.bytes[value][i] = static_cast<unsigned char>(text[i]);
        table.length[value] = static_cast<unsigned char>(length);
    }
    return table;
}

constexpr replacement_table replacements = make_replacement_table();

// Writes the replacement in table of every byte of in[0, count) to out without branching on the byte; returns the
// new end.
inline unsigned char* replace_each(const unsigned char* in, size count, unsigned char* out,
                                   const replacement_table& table = replacements)
{
    GSCOUR_UNROLL(8)
    for (size i = 0; i < count; ++i) {
        const unsigned char byte = in[i];
        __builtin_memcpy(out, table.bytes[byte], longest_replacement);
        out += table.length[byte];
    }
    return out;
}

// Whether the rules of table keep byte value as it is; the kernels' own tests for it are held to this.
constexpr bool is_unchanged(unsigned value, const replacement_table& table = replacements)
{
    return table.length[value] == 1 && table.bytes[value][0] == value;
}

// Whether the rules of table replace byte value by more than one byte.
constexpr bool is_lengthened(unsigned value, const replacement_table& table = replacements)
{
    return table.length[value] > 1;
}

}  // namespace

#endif
