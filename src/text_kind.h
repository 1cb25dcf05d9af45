// What a file's first bytes say it holds: DOS text to convert, modern (UTF-8, UTF-16, Windows-1252 or ISO 8859-1)
// text or binary data to leave alone.
#ifndef GSCOUR_TEXT_KIND_H
#define GSCOUR_TEXT_KIND_H

#include "size.h"

enum class text_kind { dos_text, utf8_text, utf16_text, windows_text, binary_data };

// How many bytes from a file's start are judged: enough for many lines, little to read before deciding.
inline constexpr size text_sample_bytes = 64 * 1024;

// Judges the first text_sample_bytes of bytes[0, count) (all of them when fewer):
// - utf16_text when they start with a byte order mark of UTF-16, FF FE or FE FF, whatever follows;
// - binary_data when they hold a NUL byte: text in code page 437 has none, while word processor documents,
//   images and programs have them in their first bytes;
// - utf8_text when they are valid UTF-8 (a sequence cut short at their end aside) and the sequences of two or
//   more bytes that decode to letters and signs of written language outnumber those that do not; the pairs
//   that code page 437's frames and shades happen to spell decode to rare code points, so they count against;
// - windows_text when at least windows_letters_needed bytes from 0xC0 on stand each between two ASCII letters, and
//   more than windows_letters_share times as many as from 0x80 to 0xBF: the accented letters of Windows-1252 and
//   ISO 8859-1 lie there, where code page 437 has frames and Greek letters, which do not stand inside words, while
//   its own accented letters lie below. Its ß (0xE1, á in Windows-1252) stands inside words and counts with them;
// - dos_text otherwise, no bytes included.
text_kind judge_text(const unsigned char* bytes, size count);

inline constexpr size windows_letters_needed = 3;
inline constexpr size windows_letters_share = 3;

#endif
