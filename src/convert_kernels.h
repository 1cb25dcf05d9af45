// The interchangeable kernels behind convert_block, for tests that hold each one to the byte rules.
#ifndef GSCOUR_CONVERT_KERNELS_H
#define GSCOUR_CONVERT_KERNELS_H

#include "convert_block.h"

// Each earns its place in bench/run (the README's table of kernels): on x86-64 the word kernel takes 1.4 to 2.1
// times SSE2's time, SSE2 up to 2.9 times SSSE3's (on box drawing), and SSSE3 longer than AVX2 on every input.
enum class convert_kernel {
    word,          // portable: one machine word at a time
    sse2,          // 16-byte vectors, on every x86-64: copies groups and patches them
    ssse3_sparse,  // 16-byte vectors with a byte shuffle: copies groups and patches them
    ssse3_dense,   // the same, replacing every group one for one through vector table lookups
    ssse3,         // the same, choosing between the two for each stretch of input
    avx2_sparse,   // 32-byte vectors, where the processor has them
    avx2_dense,
    avx2,
};

// How a vector kernel treats groups.
enum class group_path { sparse, dense, per_stretch };

// The vector kernels work on groups of 64 bytes, and read up to 128 bytes past a group's end: a replacement longer
// than one byte moves the rest of its group along, and the dense path may take over a group part way, so the 64
// bytes it converts start up to 63 bytes in and their own rest reaches 64 bytes further.
inline constexpr byte_count group_size = 64;
inline constexpr byte_count group_lookahead = 128;

// Where the processor has a byte shuffle, each stretch of this many input bytes takes the sparse or the dense
// path, whichever its head suggests.
inline constexpr byte_count stretch_size = 16 * 1024;

// Whether kernel was built in and this processor can run it.
bool convert_kernel_available(convert_kernel kernel);

#if defined(GSCOUR_X86_KERNELS)
// The vector kernels, each in a file of its own: convert 64-byte groups while their lookahead can be read, advance
// out past the output and return how many input bytes they took.
byte_count convert_groups_sse2(const unsigned char* in, byte_count count, unsigned char*& out);
byte_count convert_groups_ssse3(const unsigned char* in, byte_count count, unsigned char*& out, group_path path);
byte_count convert_groups_avx2(const unsigned char* in, byte_count count, unsigned char*& out, group_path path);
#endif

// convert_block done by kernel, which must be available.
byte_count convert_block_with(convert_kernel kernel, const unsigned char* in, byte_count count, unsigned char* out);

#endif
