// The text judgement: a byte order mark of UTF-16, a NUL byte, then UTF-8 sequences and what they decode to, then
// the bytes that stand inside words.
#include "text_kind.h"
#include "utf8_sequence.h"

namespace {

struct code_range {
    unsigned first;
    unsigned last;
};

// The code points of two-byte sequences that written language uses: the letters and signs of Latin, Greek and
// Cyrillic scripts. Left out, besides the rare letters themselves, are those that a horizontal line followed by a
// right-hand corner or join of code page 437 spells (0xC4 0xBF, "─┐", is U+013F; 0xC4 0xB4, "─┤", U+0134), and
// those that frames, shades and blocks spell in all the other scripts (0xDB 0xB0, "█░", is U+06F0; 0xC9 0xBB,
// "╔╗", U+027B).
constexpr code_range text_code_points[] = {
    {0x00A0, 0x0131},  // Latin-1 signs and letters, Latin Extended-A from Ā to ı
    {0x0136, 0x0137},  // Ķ ķ
    {0x0139, 0x013E},  // Ĺ ĺ Ļ ļ Ľ ľ
    {0x0140, 0x0173},  // ŀ Ł ł to Ų ų
    {0x0178, 0x017E},  // Ÿ Ź ź Ż ż Ž ž
    {0x01A0, 0x01A1},  // Ơ ơ
    {0x01AF, 0x01B0},  // Ư ư
    {0x01CD, 0x01DC},  // Ǎ ǎ to Ǜ ǜ
    {0x0218, 0x021B},  // Ș ș Ț ț
    {0x0386, 0x03CE},  // Greek
    {0x0400, 0x045F},  // Cyrillic
};

bool is_text_code_point(unsigned code_point)
{
    // Past two bytes, code page 437 spells a sequence only with a Greek letter or sign followed by two accented
    // letters or frames, which its text does not hold; private use is no writing.
    if (code_point >= 0x800)
        return code_point < 0xE000 || code_point > 0xF8FF;
    for (const code_range& range : text_code_points)
        if (code_point >= range.first && code_point <= range.last)
            return true;
    return false;
}

// Whether bytes[0, count) hold a NUL byte. Each block's bytes are tested without a branch between them, a loop
// that the compiler turns into vector instructions, so that a clean sample costs a small part of its conversion.
bool holds_nul(const unsigned char* bytes, size count)
{
    constexpr size block = 64;
    size at = 0;
    for (; at + block <= count; at += block) {
        unsigned char least = 0xFF;
        for (size i = 0; i < block; ++i)
            least = bytes[at + i] < least ? bytes[at + i] : least;
        if (least == 0)
            return true;
    }
    for (; at < count; ++at)
        if (bytes[at] == 0)
            return true;
    return false;
}

bool is_ascii_letter(unsigned char byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'); }

// Whether the bytes between ASCII letters say Windows-1252 or ISO 8859-1, as judge_text tells.
bool looks_like_windows_text(const unsigned char* bytes, size count)
{
    size windows_letters = 0;
    size dos_letters = 0;
    for (size at = 1; at + 1 < count; ++at) {
        // Eight bytes at a time past plain ASCII, which counts for neither, as most of a text is.
        unsigned long long eight = 0;
        while (at + 9 < count && (__builtin_memcpy(&eight, bytes + at, 8), (eight & 0x8080808080808080ull) == 0))
            at += 8;
        const unsigned char byte = bytes[at];
        if (byte < 0x80 || !is_ascii_letter(bytes[at - 1]) || !is_ascii_letter(bytes[at + 1]))
            continue;
        if (byte >= 0xC0 && byte != 0xE1)
            ++windows_letters;
        else
            ++dos_letters;
    }
    return windows_letters >= windows_letters_needed && windows_letters > windows_letters_share * dos_letters;
}

text_kind eight_bit_text(const unsigned char* bytes, size count)
{
    return looks_like_windows_text(bytes, count) ? text_kind::windows_text : text_kind::dos_text;
}

}  // namespace

text_kind judge_text(const unsigned char* bytes, size count)
{
    if (count > text_sample_bytes)
        count = text_sample_bytes;
    // UTF-16 holds no NUL byte where its characters are, say, Chinese, so only its mark tells it. In code page 437
    // the mark would open the text with a no-break space and a small square (or the reverse), which DOS text does
    // not do.
    if (count >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
        return text_kind::utf16_text;
    if (holds_nul(bytes, count))
        return text_kind::binary_data;

    size text_sequences = 0;
    size other_sequences = 0;
    for (size at = 0; at < count;) {
        const utf8_sequence sequence = read_utf8_sequence(bytes + at, count - at);
        if (sequence.result == utf8_read::invalid)
            return eight_bit_text(bytes, count);
        if (sequence.result == utf8_read::cut_short)
            break;  // by the end of the sample, which may end inside a character
        if (sequence.length > 1 && is_text_code_point(sequence.code_point))
            ++text_sequences;
        else if (sequence.length > 1)
            ++other_sequences;
        at += sequence.length;
    }
    return text_sequences > other_sequences ? text_kind::utf8_text : eight_bit_text(bytes, count);
}
