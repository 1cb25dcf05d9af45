// The byte rules of every code page, derived at compile time from its characters (code_pages.h) by one rule: a
// character that code page 437 has gets code page 437's replacement; any other Latin letter with a diacritic its
// base letter, a ligature its two letters; anything else one space.
#ifndef GSCOUR_CODE_PAGE_RULES_H
#define GSCOUR_CODE_PAGE_RULES_H

#include "code_pages.h"
#include "convert_table.h"

namespace {

// What the Latin letters from U+00C0 to U+017F become outside code page 437: the base letter of each letter's
// canonical decomposition, the two letters of a ligature (as code page 437 gives æ), or nothing, for letters that
// Unicode does not decompose (Ð, Ø, Þ, ß, ı, Ł ...) and for × and ÷.
inline constexpr unsigned first_latin_letter = 0x00C0;
inline constexpr const char* latin_letters[] = {
    "A", "A", "A",  "A",  "A", "A", "AE", "C",  // 00C0-00C7 À Á Â Ã Ä Å Æ Ç
    "E", "E", "E",  "E",  "I", "I", "I",  "I",  // 00C8-00CF È É Ê Ë Ì Í Î Ï
    "",  "N", "O",  "O",  "O", "O", "O",  "",   // 00D0-00D7 Ð Ñ Ò Ó Ô Õ Ö ×
    "",  "U", "U",  "U",  "U", "Y", "",   "",   // 00D8-00DF Ø Ù Ú Û Ü Ý Þ ß
    "a", "a", "a",  "a",  "a", "a", "ae", "c",  // 00E0-00E7 à á â ã ä å æ ç
    "e", "e", "e",  "e",  "i", "i", "i",  "i",  // 00E8-00EF è é ê ë ì í î ï
    "",  "n", "o",  "o",  "o", "o", "o",  "",   // 00F0-00F7 ð ñ ò ó ô õ ö ÷
    "",  "u", "u",  "u",  "u", "y", "",   "y",  // 00F8-00FF ø ù ú û ü ý þ ÿ
    "A", "a", "A",  "a",  "A", "a", "C",  "c",  // 0100-0107 Ā ā Ă ă Ą ą Ć ć
    "C", "c", "C",  "c",  "C", "c", "D",  "d",  // 0108-010F Ĉ ĉ Ċ ċ Č č Ď ď
    "",  "",  "E",  "e",  "E", "e", "E",  "e",  // 0110-0117 Đ đ Ē ē Ĕ ĕ Ė ė
    "E", "e", "E",  "e",  "G", "g", "G",  "g",  // 0118-011F Ę ę Ě ě Ĝ ĝ Ğ ğ
    "G", "g", "G",  "g",  "H", "h", "",   "",   // 0120-0127 Ġ ġ Ģ ģ Ĥ ĥ Ħ ħ
    "I", "i", "I",  "i",  "I", "i", "I",  "i",  // 0128-012F Ĩ ĩ Ī ī Ĭ ĭ Į į
    "I", "",  "IJ", "ij", "J", "j", "K",  "k",  // 0130-0137 İ ı Ĳ ĳ Ĵ ĵ Ķ ķ
    "",  "L", "l",  "L",  "l", "L", "l",  "",   // 0138-013F ĸ Ĺ ĺ Ļ ļ Ľ ľ Ŀ
    "",  "",  "",   "N",  "n", "N", "n",  "N",  // 0140-0147 ŀ Ł ł Ń ń Ņ ņ Ň
    "n", "",  "",   "",   "O", "o", "O",  "o",  // 0148-014F ň ŉ Ŋ ŋ Ō ō Ŏ ŏ
    "O", "o", "OE", "oe", "R", "r", "R",  "r",  // 0150-0157 Ő ő Œ œ Ŕ ŕ Ŗ ŗ
    "R", "r", "S",  "s",  "S", "s", "S",  "s",  // 0158-015F Ř ř Ś ś Ŝ ŝ Ş ş
    "S", "s", "T",  "t",  "T", "t", "",   "",   // 0160-0167 Š š Ţ ţ Ť ť Ŧ ŧ
    "U", "u", "U",  "u",  "U", "u", "U",  "u",  // 0168-016F Ũ ũ Ū ū Ŭ ŭ Ů ů
    "U", "u", "U",  "u",  "W", "w", "Y",  "y",  // 0170-0177 Ű ű Ų ų Ŵ ŵ Ŷ ŷ
    "Y", "Z", "z",  "Z",  "z", "Z", "z",  "",   // 0178-017F Ÿ Ź ź Ż ż Ž ž ſ
};
inline constexpr unsigned latin_letter_count = sizeof latin_letters / sizeof latin_letters[0];

// The byte of code page 437 whose character is code_point, or -1 where it has none.
constexpr int cp437_byte_of(unsigned code_point)
{
    if (code_point < 0x80)
        return static_cast<int>(code_point);
    for (unsigned at = 0; at < 128; ++at)
        if (cp437_characters[at] == code_point)
            return static_cast<int>(0x80 + at);
    return -1;
}

// The replacement of a character that code page 437 does not have: its letters, or one space.
constexpr const char* replacement_outside_cp437(unsigned code_point)
{
    const unsigned at = code_point - first_latin_letter;
    if (code_point >= first_latin_letter && at < latin_letter_count && latin_letters[at][0] != '\0')
        return latin_letters[at];
    return " ";
}

// The byte rules of page, each byte's replacement by the rule above.
constexpr replacement_table make_code_page_table(code_page page)
{
    replacement_table table{};
    for (unsigned value = 0; value < 256; ++value) {
        const unsigned code_point = character_of(page, static_cast<unsigned char>(value));
        const int cp437_byte = cp437_byte_of(code_point);
        if (cp437_byte >= 0) {
            const auto from = static_cast<unsigned>(cp437_byte);
            for (size i = 0; i < longest_replacement; ++i)
                table.bytes[value][i] = replacements.bytes[from][i];
            table.length[value] = replacements.length[from];
            continue;
        }
        const char* text = replacement_outside_cp437(code_point);
        const size length = text_length(text);
        for (size i = 0; i < length && i < longest_replacement; ++i)
            table.bytes[value][i] = static_cast<unsigned char>(text[i]);
        table.length[value] = static_cast<unsigned char>(length);
    }
    return table;
}

// Each code page's table, a variable of its own so that a kernel can be compiled for it as a template argument.
inline constexpr replacement_table cp850_table = make_code_page_table(code_page::cp850);
inline constexpr replacement_table cp858_table = make_code_page_table(code_page::cp858);
inline constexpr replacement_table cp1252_table = make_code_page_table(code_page::cp1252);
inline constexpr replacement_table iso8859_1_table = make_code_page_table(code_page::iso8859_1);

constexpr bool same_table(const replacement_table& a, const replacement_table& b)
{
    for (unsigned value = 0; value < 256; ++value) {
        if (a.length[value] != b.length[value])
            return false;
        for (size i = 0; i < a.length[value]; ++i)
            if (a.bytes[value][i] != b.bytes[value][i])
                return false;
    }
    return true;
}
static_assert(same_table(make_code_page_table(code_page::cp437), replacements),
              "the rule must give code page 437 its own byte rules: no character twice in its table");

// The table of page; code page 437's is the byte rules' own.
constexpr const replacement_table& table_of(code_page page)
{
    switch (page) {
    case code_page::cp437: break;
    case code_page::cp850: return cp850_table;
    case code_page::cp858: return cp858_table;
    case code_page::cp1252: return cp1252_table;
    case code_page::iso8859_1: return iso8859_1_table;
    }
    return replacements;
}

// Kernel<table>::convert(in, count, out) for the table of page: a kernel compiled for each code page.
template <template <const replacement_table&> class Kernel>
size convert_by_code_page(code_page page, const unsigned char* in, size count, unsigned char*& out)
{
    switch (page) {
    case code_page::cp437: break;
    case code_page::cp850: return Kernel<cp850_table>::convert(in, count, out);
    case code_page::cp858: return Kernel<cp858_table>::convert(in, count, out);
    case code_page::cp1252: return Kernel<cp1252_table>::convert(in, count, out);
    case code_page::iso8859_1: return Kernel<iso8859_1_table>::convert(in, count, out);
    }
    return Kernel<replacements>::convert(in, count, out);
}

// The kernels rely on what every code page shares: bytes 0x20-0x7F, LF and CR pass unchanged and no other byte
// does, and no replacement is longer than code page 437's longest.
constexpr bool code_pages_share_unchanged_bytes()
{
    for (unsigned page = 0; page < code_page_count; ++page) {
        const replacement_table& table = table_of(static_cast<code_page>(page));
        for (unsigned value = 0; value < 256; ++value)
            if (is_unchanged(value, table) != is_unchanged(value) || table.length[value] > longest_replacement)
                return false;
    }
    return true;
}
static_assert(code_pages_share_unchanged_bytes(), "every code page must keep exactly the bytes that 437 keeps");

}  // namespace

#endif
