// The block form of the conversion: a whole block of code page 437 text into plain 7-bit text at once.
#ifndef GSCOUR_CONVERT_BLOCK_H
#define GSCOUR_CONVERT_BLOCK_H

using byte_count = decltype(sizeof 0);

// The longest replacement of one input byte: a tab becomes eight spaces.
inline constexpr byte_count longest_replacement = 8;

// Writes the replacement of every byte of in[0, count) to out and returns its length; out must hold
// longest_replacement * count bytes, which the kernels' wide stores stay within. Bytes 0x20-0x7F stand for
// themselves.
byte_count convert_block(const unsigned char* in, byte_count count, unsigned char* out);

#endif
