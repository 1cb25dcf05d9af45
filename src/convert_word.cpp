// The portable kernel: 8 bytes a step in machine words; a step whose bytes all pass unchanged is copied whole. It
// serves every code page, through that code page's table.
#include "code_page_rules.h"
#include "convert_kernels.h"
#include "word_bytes.h"

namespace {

// The high bit of each byte of x that lies in 0x20-0x7F.
constexpr word printable_bytes(word x) { return ((x & ~high_bits) + low_bits * 0x60) & ~x & high_bits; }

// The high bit of each byte of x that passes unchanged: 0x20-0x7F, LF or CR.
constexpr word unchanged_bytes(word x)
{
    return printable_bytes(x) | zero_bytes(x ^ (low_bits * '\n')) | zero_bytes(x ^ (low_bits * '\r'));
}

constexpr bool agrees_with_rules()
{
    for (unsigned value = 0; value < 256; ++value) {
        const bool printable = value >= 0x20 && value <= 0x7F;
        if ((unchanged_bytes(low_bits * value) == high_bits) != is_unchanged(value) ||
            (printable_bytes(low_bits * value) == high_bits) != (printable && is_unchanged(value)))
            return false;
    }
    return true;
}
static_assert(agrees_with_rules(), "unchanged_bytes must pass exactly the bytes that the rules keep, "
                                   "printable_bytes those of them in 0x20-0x7F");

// The kernel tests 8 bytes a step: two words where words are 32-bit.
struct step {
    unsigned char bytes[8];
};
static_assert(sizeof(step) % sizeof(word) == 0, "a step is a whole number of words");

template <const replacement_table& table>
struct word_kernel {
    static size convert(const unsigned char* in, size count, unsigned char*& out_end);
};

template <const replacement_table& table>
size word_kernel<table>::convert(const unsigned char* in, size count, unsigned char*& out_end)
{
    unsigned char* out = out_end;  // a local the stores cannot alias
    size done = 0;
    for (; count - done >= sizeof(step); done += sizeof(step)) {
        word x[sizeof(step) / sizeof(word)];
        __builtin_memcpy(x, in + done, sizeof x);
        // Most steps of text hold only 0x20-0x7F; the test for LF and CR costs more than the copy.
        word printable = high_bits;
        for (word w : x)
            printable &= printable_bytes(w);
        if (printable == high_bits) {
            __builtin_memcpy(out, x, sizeof x);
            out += sizeof x;
            continue;
        }
        for (size k = 0; k < sizeof x / sizeof(word); ++k) {
            if (unchanged_bytes(x[k]) == high_bits) {
                __builtin_memcpy(out, &x[k], sizeof(word));
                out += sizeof(word);
            } else {
                out = replace_each(in + done + k * sizeof(word), sizeof(word), out, table);
            }
        }
    }
    out_end = out;
    return done;
}

}  // namespace

size convert_words(const unsigned char* in, size count, unsigned char*& out)
{
    return word_kernel<replacements>::convert(in, count, out);
}

size convert_words_from(code_page page, const unsigned char* in, size count, unsigned char*& out)
{
    return convert_by_code_page<word_kernel>(page, in, count, out);
}
