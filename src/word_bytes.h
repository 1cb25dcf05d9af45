// Bytes tested a machine word at a time, for the portable kernel and the stages of gscour-files's conversion.
#ifndef GSCOUR_WORD_BYTES_H
#define GSCOUR_WORD_BYTES_H

#include "size.h"

namespace {

// The widest integer that the machine's registers hold. WebAssembly has 64-bit integers, though its pointers and
// longs are 32-bit; on 32-bit processors a 64-bit word would take two registers and run slower.
#if defined(__wasm__)
using word = unsigned long long;
#else
using word = unsigned long;
#endif
constexpr word low_bits = ~word(0) / 0xFF;  // 0x01 in every byte
constexpr word high_bits = low_bits * 0x80;

// The high bit of each byte of x that is zero.
constexpr word zero_bytes(word x) { return ~(((x & ~high_bits) + ~high_bits) | x) & high_bits; }

// Where the first byte of bytes[0, count) that equals byte is; count where none does.
inline size find_byte(const unsigned char* bytes, size count, unsigned char byte)
{
    // Four words a step, so that text without the byte is passed over at the speed of the loads.
    constexpr size step = 4 * sizeof(word);
    size at = 0;
    for (; count - at >= step; at += step) {
        word x[4];
        __builtin_memcpy(x, bytes + at, sizeof x);
        const word found = zero_bytes(x[0] ^ (low_bits * byte)) | zero_bytes(x[1] ^ (low_bits * byte)) |
                           zero_bytes(x[2] ^ (low_bits * byte)) | zero_bytes(x[3] ^ (low_bits * byte));
        if (found != 0)
            break;
    }
    while (at < count && bytes[at] != byte)
        ++at;
    return at;
}

}  // namespace

#endif
