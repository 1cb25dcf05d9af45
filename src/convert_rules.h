// The byte rules, once: what each byte outside 0x20-0x7F becomes. Every form of the conversion, byte by byte or
// block by block, is derived from control_text and extended_rows.
#ifndef GSCOUR_CONVERT_RULES_H
#define GSCOUR_CONVERT_RULES_H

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
constexpr const char* control_text(unsigned char byte)
{
    switch (byte) {
    case '\t': return "        ";  // always eight: tab stops are not computed, so columns stay put
    case '\n': return "\n";
    case '\r': return "\r";
    default: return " ";
    }
}

// The replacement of extended byte 0x80-0xFF.
constexpr const char* extended_text(unsigned char byte)
{
    const unsigned row = byte - first_extended;
    return row < extended_row_count ? extended_rows[row] : " ";
}

}  // namespace

#endif
