// The interchangeable kernels behind convert_block, in one table that convert_block, the tests and bench/run go
// through. A kernel converts what it can of a block, from its start, and leaves the rest to the table.
#ifndef GSCOUR_CONVERT_KERNELS_H
#define GSCOUR_CONVERT_KERNELS_H

#include "convert_block.h"

// Converts a whole number of its units (a dword, a machine word, a 64-byte group) from the start of in[0, count),
// reading nothing past in + count; advances out past the output and returns how many input bytes it took.
using kernel_function = size (*)(const unsigned char* in, size count, unsigned char*& out);

struct convert_kernel {
    const char* name;     // for a vector kernel, also the processor feature that it needs
    bool (*available)();  // whether this processor runs it
    kernel_function convert;
};

// The vector kernels work on groups of 64 bytes. Those of src/convert_vector.cpp stop a lookahead short of the end
// of their input: a replacement longer than one byte moves the rest of its group along with whole-group stores,
// which write into the output's room for the bytes after the group, and the patching kernel (SSE2) reads that rest
// from the input, up to a group past the one it converts. The AVX-512 kernel needs none: it spreads a group within
// the group's own room in the output.
inline constexpr size group_size = 64;
inline constexpr size group_lookahead = 64;

inline bool runs_anywhere() { return true; }

// The first kernel of a table, fastest first, that this processor runs; the last of each table runs anywhere.
template <typename kernel, size count>
const kernel& first_available(const kernel (&table)[count])
{
    for (const kernel& each : table)
        if (each.available())
            return each;
    return table[count - 1];
}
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

// GSCOUR_AVX512_KERNEL, set by the build where the compiler targets x86-64 and knows AVX-512: the kernel of
// src/convert_avx512.cpp, for processors with AVX-512 BW, VBMI and VBMI2 under a system that saves their state.
#if defined(GSCOUR_AVX512_KERNEL)
size convert_groups_avx512(const unsigned char* in, size count, unsigned char*& out);

struct cpuid_registers {
    unsigned eax, ebx, ecx, edx;
};

inline cpuid_registers cpuid(unsigned leaf, unsigned subleaf)
{
    cpuid_registers r;
    __asm__("cpuid" : "=a"(r.eax), "=b"(r.ebx), "=c"(r.ecx), "=d"(r.edx) : "a"(leaf), "c"(subleaf));
    return r;
}

// The processor's features, and the system's saving of the opmask and the full vector registers in XCR0 (SSE,
// AVX, opmask, the upper halves of ZMM0-15 and ZMM16-31), which xgetbv reads where OSXSAVE says it may.
inline bool avx512_supported()
{
    if (cpuid(0, 0).eax < 7)
        return false;
    const cpuid_registers basic = cpuid(1, 0);
    constexpr unsigned osxsave = 1u << 27, popcnt = 1u << 23;
    if ((basic.ecx & osxsave) == 0 || (basic.ecx & popcnt) == 0)
        return false;
    unsigned xcr0, xcr0_high;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0_high) : "c"(0));
    constexpr unsigned saved_state = 1u << 1 | 1u << 2 | 1u << 5 | 1u << 6 | 1u << 7;
    if ((xcr0 & saved_state) != saved_state)
        return false;
    const cpuid_registers extended = cpuid(7, 0);
    constexpr unsigned avx512f = 1u << 16, avx512bw = 1u << 30, avx512vbmi = 1u << 1, avx512vbmi2 = 1u << 6;
    return (extended.ebx & (avx512f | avx512bw)) == (avx512f | avx512bw) &&
           (extended.ecx & (avx512vbmi | avx512vbmi2)) == (avx512vbmi | avx512vbmi2);
}

// Asked once, at start-up: in a virtual machine cpuid traps to the host, which on every block costs more time
// than the kernel saves.
inline const bool avx512_runs_here = avx512_supported();
inline bool processor_runs_avx512() { return avx512_runs_here; }
#endif

// Every kernel, fastest first; convert_block uses the first that this processor runs.
inline constexpr convert_kernel convert_kernels[] = {
#if defined(GSCOUR_AVX512_KERNEL)
    {"avx512", processor_runs_avx512, convert_groups_avx512},
#endif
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

#if !defined(GSCOUR_DOS)
// The kernels that take every code page, each compiled for each code page's table: those above whose scheme does
// not depend on where code page 437 has its letters.
using code_page_kernel_function = size (*)(code_page page, const unsigned char* in, size count, unsigned char*& out);

size convert_words_from(code_page page, const unsigned char* in, size count, unsigned char*& out);
#if defined(GSCOUR_AVX512_KERNEL)
size convert_groups_avx512_from(code_page page, const unsigned char* in, size count, unsigned char*& out);
// The same, leaving out every CR that an LF follows; it takes no group whose next byte is not in the input.
size convert_groups_avx512_dropping_crs(code_page page, const unsigned char* in, size count, unsigned char*& out);
#endif

struct code_page_kernel {
    const char* name;
    bool (*available)();
    code_page_kernel_function convert;
};

// Fastest first; convert_block_from uses the first that this processor runs for code pages other than 437.
inline constexpr code_page_kernel code_page_kernels[] = {
#if defined(GSCOUR_AVX512_KERNEL)
    {"avx512", processor_runs_avx512, convert_groups_avx512_from},
#endif
    {"word", runs_anywhere, convert_words_from},
};

// convert_block_from done by kernel, which this processor must run.
size convert_block_from_with(const code_page_kernel& kernel, code_page page, const unsigned char* in, size count,
                             unsigned char* out);
#endif

#endif
