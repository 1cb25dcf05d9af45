// The block form of the conversion: a whole block of code page 437 text into plain 7-bit text at once.
#ifndef GSCOUR_CONVERT_BLOCK_H
#define GSCOUR_CONVERT_BLOCK_H

#include "code_pages.h"
#include "convert_rules.h"

// Writes the replacement of every byte of in[0, count) to out and returns its length; out must hold
// longest_replacement * count bytes, which the kernels' wide stores stay within. Bytes 0x20-0x7F stand for
// themselves.
size convert_block(const unsigned char* in, size count, unsigned char* out);

// The same for text in code page page, by that code page's rules (code_page_rules.h); code page 437's is
// convert_block. Not in GSCOUR.COM, which reads code page 437 alone.
size convert_block_from(code_page page, const unsigned char* in, size count, unsigned char* out);

#endif
