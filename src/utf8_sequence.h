// One UTF-8 sequence read off the front of some bytes: for the text judgement and for showing names safely.
#ifndef GSCOUR_UTF8_SEQUENCE_H
#define GSCOUR_UTF8_SEQUENCE_H

#include "size.h"

// What read_utf8_sequence found: a character of length bytes, bytes that are not UTF-8, or the start of a
// character that count cuts short.
enum class utf8_read { character, invalid, cut_short };

struct utf8_sequence {
    utf8_read result;
    size length;
    unsigned code_point;
};

// Reads the sequence at bytes[0, count), count at least 1: overlong forms, surrogates and code points past
// U+10FFFF are invalid, as a stray continuation byte is.
inline utf8_sequence read_utf8_sequence(const unsigned char* bytes, size count)
{
    const unsigned char lead = bytes[0];
    if (lead < 0x80)
        return {utf8_read::character, 1, lead};
    size length = 0;
    unsigned code_point = 0;
    unsigned least = 0;  // below this the sequence is overlong, a longer spelling of a shorter one
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1Fu;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0Fu;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07u;
        least = 0x10000;
    } else {
        return {utf8_read::invalid, 1, 0};
    }
    for (size at = 1; at < length; ++at) {
        if (at == count)
            return {utf8_read::cut_short, at, 0};
        if ((bytes[at] & 0xC0) != 0x80)
            return {utf8_read::invalid, 1, 0};
        code_point = code_point << 6 | (bytes[at] & 0x3Fu);
    }
    if (code_point < least || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF))
        return {utf8_read::invalid, 1, 0};
    return {utf8_read::character, length, code_point};
}

#endif
