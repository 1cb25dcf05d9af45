// The byte rules, once: control bytes in control_text, extended bytes in extended_rows, and the table that
// convert_block's kernels apply, built from them at compile time.
#ifndef GSCOUR_CONVERT_TABLE_H
#define GSCOUR_CONVERT_TABLE_H

#include "convert.h"

// Each kernel file is compiled for its own instruction set; internal linkage keeps the linker from choosing one
// file's copy of a function for another.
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

constexpr bool kept_by_rules(unsigned value)
{
    return replacements.length[value] == 1 && replacements.bytes[value][0] == value;
}

}  // namespace

#endif
