// What each input byte must become, written out by hand from the code page 437 chart.
#ifndef GSCOUR_TESTS_EXPECTED_BYTES_H
#define GSCOUR_TESTS_EXPECTED_BYTES_H

#include <string>

#define TAB8 "        "

// Controls 0x00-0x1F and extended bytes 0x80-0xFF; 0x20-0x7F stand for themselves.
inline const char* const expected_control[32] = {
    " ", " ", " ", " ", " ", " ",  " ", " ",  // 00-07
    " ", TAB8, "\n", " ", " ", "\r", " ", " ",  // 08-0F  tab LF CR
    " ", " ", " ", " ", " ", " ",  " ", " ",  // 10-17
    " ", " ", " ", " ", " ", " ",  " ", " ",  // 18-1F  1A included
};

inline const char* const expected_extended[128] = {
    "C", "u",  "e",  "a", "a", "a", "a", "c",  // 80-87  Ç ü é â ä à å ç
    "e", "e",  "e",  "i", "i", "i", "A", "A",  // 88-8F  ê ë è ï î ì Ä Å
    "E", "ae", "AE", "o", "o", "o", "u", "u",  // 90-97  É æ Æ ô ö ò û ù
    "y", "O",  "U",  " ", " ", " ", " ", " ",  // 98-9F  ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "a", "i",  "o",  "u", "n", "N", "a", "o",  // A0-A7  á í ó ú ñ Ñ ª º
    " ", " ",  " ",  " ", " ", " ", " ", " ",  // A8-AF  ¿ ⌐ ¬ ½ ¼ ¡ « »
    " ", " ",  " ",  " ", " ", " ", " ", " ",  // B0-B7  shades and box drawing
    " ", " ",  " ",  " ", " ", " ", " ", " ",  // B8-BF
    " ", " ",  " ",  " ", " ", " ", " ", " ",  // C0-C7
    " ", " ",  " ",  " ", " ", " ", " ", " ",  // C8-CF
    " ", " ",  " ",  " ", " ", " ", " ", " ",  // D0-D7
    " ", " ",  " ",  " ", " ", " ", " ", " ",  // D8-DF  blocks
    " ", " ",  " ",  " ", " ", " ", " ", " ",  // E0-E7  α ß Γ π Σ σ µ τ
    " ", " ",  " ",  " ", " ", " ", " ", " ",  // E8-EF  Φ Θ Ω δ ∞ φ ε ∩
    " ", " ",  " ",  " ", " ", " ", " ", " ",  // F0-F7  ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈
    " ", " ",  " ",  " ", " ", " ", " ", " ",  // F8-FF  ° ∙ · √ ⁿ ² ■ nbsp
};

#undef TAB8

inline std::string expected_replacement(unsigned char byte)
{
    if (byte < 0x20)
        return expected_control[byte];
    if (byte >= 0x80)
        return expected_extended[byte - 0x80];
    return std::string(1, static_cast<char>(byte));
}

// All 256 byte values in order, and what they must become.
inline std::string all_bytes()
{
    std::string bytes;
    for (int value = 0; value < 256; ++value)
        bytes += static_cast<char>(value);
    return bytes;
}

inline std::string expected_output(const std::string& input)
{
    std::string output;
    for (char c : input)
        output += expected_replacement(static_cast<unsigned char>(c));
    return output;
}

#endif
