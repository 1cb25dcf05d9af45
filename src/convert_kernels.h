// The interchangeable kernels behind convert_block, in one table that convert_block, the tests and bench/run go
// through. A kernel converts what it can of a block, from its start, and leaves the rest to the table.
#ifndef GSCOUR_CONVERT_KERNELS_H
#define GSCOUR_CONVERT_KERNELS_H

#include "convert_block.h"

// Converts a whole number of its units (a machine word, a 64-byte group) from the start of in[0, count), reading
// nothing past in + count; advances out past the output and returns how many input bytes it took.
using kernel_function = size (*)(const unsigned char* in, size count, unsigned char*& out);

struct convert_kernel {
    const char* name;     // for a vector kernel, also the processor feature that it needs
    bool (*available)();  // whether this processor runs it
    kernel_function convert;
};

// The vector kernels work on groups of 64 bytes and read up to a group past the one they convert: a replacement
// longer than one byte moves the rest of its group along.
inline constexpr size group_size = 64;
inline constexpr size group_lookahead = 64;

inline bool runs_anywhere() { return true; }
#if defined(GSCOUR_DOS)
// GSCOUR.COM's kernel, written for the 386 (src/platform/dos/convert_386.cpp): four bytes at a time. It borrows a
// byte of in as its sentinel and puts it back, so in must be writable, as the driver's input block is.
size convert_dwords_386(const unsigned char* in, size count, unsigned char*& out);
#else
// The portable kernel: one machine word at a time.
size convert_words(const unsigned char* in, size count, unsigned char*& out);
#endif

// GSCOUR_VECTOR_KERNELS, set by the build where the compiler targets x86-64, lists the vector kernels, fastest
// first, each as GSCOUR_VECTOR_KERNEL(name): src/convert_vector.cpp compiled for that instruction set.
#if defined(GSCOUR_VECTOR_KERNELS)
#define GSCOUR_VECTOR_KERNEL(name)                                                                                     \
    size convert_groups_##name(const unsigned char* in, size count, unsigned char*& out);                              \
    inline bool processor_has_##name() { return __builtin_cpu_supports(#name) != 0; }
GSCOUR_VECTOR_KERNELS
#undef GSCOUR_VECTOR_KERNEL
#endif

// Every kernel, fastest first; convert_block uses the first that this processor runs.
inline constexpr convert_kernel convert_kernels[] = {
#if defined(GSCOUR_VECTOR_KERNELS)
#define GSCOUR_VECTOR_KERNEL(name) {#name, processor_has_##name, convert_groups_##name},
    GSCOUR_VECTOR_KERNELS
#undef GSCOUR_VECTOR_KERNEL
#endif
#if defined(GSCOUR_DOS)
    {"386", runs_anywhere, convert_dwords_386},
#else
    {"word", runs_anywhere, convert_words},
#endif
};

// convert_block done by kernel, which this processor must run.
size convert_block_with(const convert_kernel& kernel, const unsigned char* in, size count, unsigned char* out);

#endif
