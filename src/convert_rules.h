// The byte rules, once: what each byte outside 0x20-0x7F becomes. The table that the block conversion applies,
// and the constants below, are derived from convert_control and convert_extended.
#ifndef GSCOUR_CONVERT_RULES_H
#define GSCOUR_CONVERT_RULES_H

#include "size.h"

// The block kernels are compiled for different instruction sets; internal linkage keeps the linker from choosing
// one file's copy of a function for another.
namespace {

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

// The replacement of control byte 0x00-0x1F.
constexpr const char* convert_control(unsigned char byte)
{
    switch (byte) {
    case '\t': return "        ";  // always eight spaces: tab stops are not computed, so a tab moves what follows it
    case '\n': return "\n";
    case '\r': return "\r";
    default: return " ";
    }
}

// The replacement of extended byte 0x80-0xFF.
constexpr const char* convert_extended(unsigned char byte)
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

// The longest replacement of one byte: how much the output of a block can grow per input byte.
constexpr size find_longest_replacement()
{
    size longest = 1;
    for (unsigned value = 0; value < 256; ++value) {
        const auto byte = static_cast<unsigned char>(value);
        if (byte < 0x20 || byte > 0x7F) {
            const size length = text_length(byte < 0x20 ? convert_control(byte) : convert_extended(byte));
            longest = length > longest ? length : longest;
        }
    }
    return longest;
}
constexpr size longest_replacement = find_longest_replacement();

}  // namespace

#endif
