// Conversion of code page 437 bytes outside 0x20-0x7F into plain 7-bit text.
#ifndef GSCOUR_CONVERT_H
#define GSCOUR_CONVERT_H

#include "platform/platform.h"

// The longest replacement of one input byte: a tab becomes eight spaces.
inline constexpr platform::size longest_replacement = 8;

// convert_block may write this many bytes past the end of its output.
inline constexpr platform::size convert_block_overrun = 64;

// Returns the last byte of the replacement of control byte 0x00-0x1F, after writing its earlier bytes to standard output.
unsigned char convert_control(unsigned char byte);

// Returns the last byte of the replacement of extended byte 0x80-0xFF, after writing its earlier bytes to standard output.
unsigned char convert_extended(unsigned char byte);

// Writes the replacement of every byte of in[0, count) to out and returns its length; out must hold
// longest_replacement * count + convert_block_overrun bytes. Bytes 0x20-0x7F stand for themselves.
platform::size convert_block(const unsigned char* in, platform::size count, unsigned char* out);

#endif
