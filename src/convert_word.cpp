// The portable kernel: one machine word at a time; a word whose bytes all pass unchanged is copied whole.
#include "convert_kernels.h"
#include "convert_table.h"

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

// The high bit of each byte of x that passes unchanged: 0x20-0x7F, LF or CR.
constexpr word unchanged_bytes(word x)
{
    const word printable = ((x & ~high_bits) + low_bits * 0x60) & ~x & high_bits;
    return printable | zero_bytes(x ^ (low_bits * '\n')) | zero_bytes(x ^ (low_bits * '\r'));
}

constexpr bool agrees_with_rules()
{
    for (unsigned value = 0; value < 256; ++value)
        if ((unchanged_bytes(low_bits * value) == high_bits) != is_unchanged(value))
            return false;
    return true;
}
static_assert(agrees_with_rules(), "unchanged_bytes must pass exactly the bytes that the rules keep");

}  // namespace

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
