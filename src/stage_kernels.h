// The searches and moves that the stages of text_stages.cpp spend their time in, as interchangeable kernels in one
// table: the portable one, a machine word at a time, and on x86-64 one of AVX-512 ahead of it where it runs. The
// tests hold every kernel to the portable one.
#ifndef GSCOUR_STAGE_KERNELS_H
#define GSCOUR_STAGE_KERNELS_H

#include "convert_kernels.h"

struct stage_kernel {
    const char* name;
    bool (*available)();
    // Where the first byte of bytes[0, count) that equals byte is; count where none does.
    size (*find_byte)(const unsigned char* bytes, size count, unsigned char byte);
    // Where the first LF of bytes[0, count) is that follows no CR, the byte before bytes being a CR where
    // after_cr; count where there is none.
    size (*find_lone_lf)(const unsigned char* bytes, size count, bool after_cr);
    // Copies in[0, count) to out (count bytes of room, which may be in itself) but for each CR that an LF follows
    // within it; returns the length of out.
    size (*drop_crs_before_lfs)(const unsigned char* in, size count, unsigned char* out);
    // Converts in[0, count) by page's rules to out (longest_replacement * count bytes of room) but for each CR that
    // an LF follows within it, which the rules keep as they keep LF; returns the length of out.
    size (*convert_dropping_crs)(code_page page, const unsigned char* in, size count, unsigned char* out);
};

size find_byte_words(const unsigned char* bytes, size count, unsigned char byte);
size find_lone_lf_words(const unsigned char* bytes, size count, bool after_cr);
size drop_crs_before_lfs_words(const unsigned char* in, size count, unsigned char* out);
size convert_dropping_crs_words(code_page page, const unsigned char* in, size count, unsigned char* out);
#if defined(GSCOUR_AVX512_KERNEL)
size find_byte_avx512(const unsigned char* bytes, size count, unsigned char byte);
size find_lone_lf_avx512(const unsigned char* bytes, size count, bool after_cr);
size drop_crs_before_lfs_avx512(const unsigned char* in, size count, unsigned char* out);
size convert_dropping_crs_avx512(code_page page, const unsigned char* in, size count, unsigned char* out);
#endif

// Every stage kernel, fastest first; the stages use the first that this processor runs.
inline constexpr stage_kernel stage_kernels[] = {
#if defined(GSCOUR_AVX512_KERNEL)
    {"avx512", processor_runs_avx512, find_byte_avx512, find_lone_lf_avx512, drop_crs_before_lfs_avx512,
     convert_dropping_crs_avx512},
#endif
    {"word", runs_anywhere, find_byte_words, find_lone_lf_words, drop_crs_before_lfs_words, convert_dropping_crs_words},
};

#endif
