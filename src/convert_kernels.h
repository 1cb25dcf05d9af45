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

// convert_block done by kernel, which must be available.
platform::size convert_block_with(convert_kernel kernel, const unsigned char* in, platform::size count, unsigned char* out);

#endif
