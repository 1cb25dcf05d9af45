// The 64-byte vectors and masks that the AVX-512 code shares, for files compiled for AVX-512 BW and VBMI2 alone.
#ifndef GSCOUR_AVX512_BYTES_H
#define GSCOUR_AVX512_BYTES_H

#include "size.h"

namespace {

typedef unsigned char bytes64 __attribute__((vector_size(64)));
typedef char char64 __attribute__((vector_size(64)));
using mask64 = unsigned long long;

__attribute__((always_inline)) inline bytes64 load64(const void* p)
{
    bytes64 v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

// The bytes of v that keep marks, in order, from the start.
__attribute__((always_inline)) inline bytes64 compress(mask64 keep, bytes64 v)
{
    return reinterpret_cast<bytes64>(__builtin_ia32_compressqi512_mask(reinterpret_cast<char64>(v), char64{}, keep));
}

__attribute__((always_inline)) inline mask64 top_bits(bytes64 v)
{
    return __builtin_ia32_cvtb2mask512(reinterpret_cast<char64>(v));
}

// 0xFF in byte k where bit k of marks is set, else 0.
__attribute__((always_inline)) inline bytes64 as_bytes(mask64 marks)
{
    return reinterpret_cast<bytes64>(__builtin_ia32_cvtmask2b512(marks));
}

// Bit k set where byte k of v is byte.
__attribute__((always_inline)) inline mask64 bytes_equal(bytes64 v, unsigned char byte)
{
    return top_bits(reinterpret_cast<bytes64>(v == byte));
}

}  // namespace

#endif
