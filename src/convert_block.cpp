// convert_block: the table built from the byte rules, applied a block at a time through the fastest kernel this
// processor runs. The portable kernel is here; the vector kernels each have a file of their own.
#include "convert_block.h"
#include "convert_kernels.h"
#include "convert_table.h"

namespace {

// The portable kernel: one machine word at a time; a word whose bytes all pass unchanged is copied whole.
using word = unsigned long;
constexpr word low_bits = ~word(0) / 0xFF;  // 0x01 in every byte
constexpr word high_bits = low_bits * 0x80;

// The high bit of each byte of x that is zero.
constexpr word zero_bytes(word x) { return ~(((x & ~high_bits) + ~high_bits) | x) & high_bits; }

// The high bit of each byte of x that passes unchanged: 0x20-0x7F, LF or CR.
constexpr word unchanged_bytes(word x)
{
    const word printable = ((x & ~high_bits) + low_bits * 0x60) & ~x & high_bits;
    return printable | zero_bytes(x ^ (low_bits * '\n')) | zero_bytes(x ^ (low_bits * '\r'));
}

// The word test must pass exactly the bytes that the rules keep.
constexpr bool word_test_agrees()
{
    for (unsigned value = 0; value < 256; ++value)
        if ((unchanged_bytes(low_bits * value) == high_bits) != kept_by_rules(value))
            return false;
    return true;
}
static_assert(word_test_agrees(), "unchanged_bytes must pass exactly the bytes that the rules keep");

size convert_words(const unsigned char* in, size count, unsigned char*& out_end)
{
    unsigned char* out = out_end;  // a local the stores cannot alias
    size done = 0;
    for (; count - done >= sizeof(word); done += sizeof(word)) {
        word x;
        __builtin_memcpy(&x, in + done, sizeof x);
        if (unchanged_bytes(x) == high_bits) {
            __builtin_memcpy(out, &x, sizeof x);
            out += sizeof x;
        } else {
            out = replace_each(in + done, sizeof x, out);
        }
    }
    out_end = out;
    return done;
}

}  // namespace

bool convert_kernel_available(convert_kernel kernel)
{
    switch (kernel) {
    case convert_kernel::word: return true;
#if defined(GSCOUR_X86_KERNELS)
    case convert_kernel::sse2: return true;
    case convert_kernel::ssse3_sparse:
    case convert_kernel::ssse3_dense:
    case convert_kernel::ssse3: return __builtin_cpu_supports("ssse3");
    case convert_kernel::avx2_sparse:
    case convert_kernel::avx2_dense:
    case convert_kernel::avx2: return __builtin_cpu_supports("avx2");
#else
    default: return false;
#endif
    }
    return false;
}

size convert_block_with(convert_kernel kernel, const unsigned char* in, size count, unsigned char* out)
{
    unsigned char* const start = out;
    size done = 0;
    switch (kernel) {
    case convert_kernel::word: done = convert_words(in, count, out); break;
#if defined(GSCOUR_X86_KERNELS)
    case convert_kernel::sse2: done = convert_groups_sse2(in, count, out); break;
    case convert_kernel::ssse3_sparse: done = convert_groups_ssse3(in, count, out, group_path::sparse); break;
    case convert_kernel::ssse3_dense: done = convert_groups_ssse3(in, count, out, group_path::dense); break;
    case convert_kernel::avx2_sparse: done = convert_groups_avx2(in, count, out, group_path::sparse); break;
    case convert_kernel::avx2_dense: done = convert_groups_avx2(in, count, out, group_path::dense); break;
    case convert_kernel::ssse3: done = convert_groups_ssse3(in, count, out, group_path::per_stretch); break;
    case convert_kernel::avx2: done = convert_groups_avx2(in, count, out, group_path::per_stretch); break;
#else
    default: break;
#endif
    }
    out = replace_each(in + done, count - done, out);
    return static_cast<size>(out - start);
}

size convert_block(const unsigned char* in, size count, unsigned char* out)
{
#if defined(GSCOUR_KERNEL)
    constexpr convert_kernel fastest = convert_kernel::GSCOUR_KERNEL;
#elif defined(GSCOUR_X86_KERNELS)
    const convert_kernel fastest = convert_kernel_available(convert_kernel::avx2)    ? convert_kernel::avx2
                                   : convert_kernel_available(convert_kernel::ssse3) ? convert_kernel::ssse3
                                                                                     : convert_kernel::sse2;
#else
    constexpr convert_kernel fastest = convert_kernel::word;
#endif
    return convert_block_with(fastest, in, count, out);
}
