// The interchangeable kernels behind convert_block, for tests that hold each one to the byte rules.
#ifndef GSCOUR_CONVERT_KERNELS_H
#define GSCOUR_CONVERT_KERNELS_H

#include "platform/platform.h"

enum class convert_kernel {
    word,  // portable: one machine word at a time
    sse2,  // 16-byte vectors, on every x86-64
    avx2,  // 32-byte vectors, where the processor has them
};

// Whether kernel was built in and this processor can run it.
bool convert_kernel_available(convert_kernel kernel);

#if defined(GSCOUR_X86_KERNELS)
// The vector kernels, each in a file of its own: convert 64-byte groups while their lookahead can be read, advance
// out past the output and return how many input bytes they took.
platform::size convert_groups_sse2(const unsigned char* in, platform::size count, unsigned char*& out);
platform::size convert_groups_avx2(const unsigned char* in, platform::size count, unsigned char*& out);
#endif

// convert_block done by kernel, which must be available.
platform::size convert_block_with(convert_kernel kernel, const unsigned char* in, platform::size count, unsigned char* out);

#endif
