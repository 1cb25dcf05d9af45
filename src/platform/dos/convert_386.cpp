// GSCOUR.COM's kernel, written for the 386 because DOSBox and the processors of DOS's time pay for every
// instruction: four bytes are tested at once, a dword of 0x20-0x7F is moved whole, any other dword is looked up
// a byte at a time with xlat, and only the bytes that lengthen are written one by one.
#include "../../convert_kernels.h"
#include "../../convert_table.h"

namespace {

constexpr unsigned long low_bits = 0x01010101, high_bits = 0x80808080;
constexpr unsigned long printable_offset = 0x60606060;

// The high bit of each byte of x outside 0x20-0x7F. A byte that carries into the next is itself outside, so the
// carry does not matter.
constexpr unsigned long outside_bytes(unsigned long x) { return (~(x + printable_offset) | x) & high_bits; }

constexpr bool inside(unsigned value) { return value >= 0x20 && value <= 0x7F; }

// Every byte below each edge of the range and of the carry, in each place, among letters: where a carry could
// cross from one byte to the next.
constexpr bool tests_every_dword()
{
    constexpr unsigned edges[] = {0x00, 0x1F, 0x20, 0x7F, 0x80, 0x9F, 0xA0, 0xFF, 'a'};
    for (unsigned place = 0; place < 24; place += 8)
        for (unsigned low = 0; low < 256; ++low)
            for (unsigned high : edges) {
                const unsigned long pair = static_cast<unsigned long>(high << 8 | low) << place;
                const unsigned long x = (low_bits * 'a' & ~(0xFFFFul << place)) | pair;
                if ((outside_bytes(x) == 0) != (inside(low) && inside(high)))
                    return false;
            }
    return true;
}
static_assert(tests_every_dword(), "outside_bytes must pass a dword exactly when each of its bytes is in 0x20-0x7F");

// xlat's table: each byte's replacement where it is one byte, else the mark. The replacements of one byte are all
// below 0x80, so the mark in their high bit stands out.
constexpr unsigned char lengthens = 0x80;
struct lookup_table {
    unsigned char bytes[256];
};
constexpr lookup_table make_lookup_table()
{
    lookup_table table{};
    for (unsigned value = 0; value < 256; ++value)
        table.bytes[value] = is_lengthened(value) ? lengthens : replacements.bytes[value][0];
    return table;
}
constexpr lookup_table lookup = make_lookup_table();

constexpr bool marks_only_lengthening()
{
    for (unsigned value = 0; value < 256; ++value)
        if (((lookup.bytes[value] & lengthens) != 0) != is_lengthened(value) || (inside(value) && !is_unchanged(value)))
            return false;
    return true;
}
static_assert(marks_only_lengthening(), "the mark must set apart exactly the bytes that lengthen, and 0x20-0x7F "
                                        "must pass unchanged as the dwords moved whole do");

// The sentinel: a byte that lengthens, so that both the dword test and xlat send it to the byte-by-byte path,
// which alone looks for the end.
constexpr unsigned char find_sentinel()
{
    unsigned value = 0;
    while (!is_lengthened(value))
        ++value;
    return static_cast<unsigned char>(value);
}
constexpr unsigned char sentinel = find_sentinel();

static_assert(longest_replacement == 8, "the byte-by-byte path finds a replacement at eight times its byte");

}  // namespace

// Converts whole dwords. The input is the driver's block, which is writable: the last byte of the last dword is
// borrowed as the sentinel, so that the loop that moves clean dwords needs no test of its own for the end, and
// given back before that byte is converted from the table.
size convert_dwords_386(const unsigned char* in, size count, unsigned char*& out)
{
    const size whole = count & ~size(3);
    if (whole == 0)
        return 0;
    auto* const last = const_cast<unsigned char*>(in + whole - 1);
    const unsigned char kept = *last;
    *last = sentinel;
    const auto stop = static_cast<unsigned short>(reinterpret_cast<unsigned long>(last + 1));
    const unsigned char* source = in;
    unsigned char* target = out;
    // %si and %di walk the input and the output; %bx holds xlat's table. Every pointer's low 16 bits are its offset
    // in the one segment, so 16-bit addressing serves and leaves the high halves zero. One instruction a line:
    // clang-format off
#define GSCOUR_LOOK_UP_DWORD                                                                                          \
    "    xlatb\n"                                                                                                      \
    "    rorl $8, %%eax\n"                                                                                             \
    "    xlatb\n"                                                                                                      \
    "    rorl $8, %%eax\n"                                                                                             \
    "    xlatb\n"                                                                                                      \
    "    rorl $8, %%eax\n"                                                                                             \
    "    xlatb\n"                                                                                                      \
    "    rorl $8, %%eax\n"                                                                                             \
    "    testl %[high], %%eax\n"                                                                                       \
    "    jnz 3f\n"                                                                                                     \
    "    stosl\n"                                                                                                      \
    "    addw $4, %%si\n"
    asm volatile(
        "    jmp 2f\n"
        "1:  movsl\n"  // a clean dword
        "2:  movl (%%si), %%eax\n"
        "    leal %c[offset](%%eax), %%edx\n"
        "    notl %%edx\n"
        "    orl %%eax, %%edx\n"
        "    testl %[high], %%edx\n"
        "    jz 1b\n"
        // Any other is looked up, and the next one too, with no test first: converted bytes come in runs.
        GSCOUR_LOOK_UP_DWORD
        "    movl (%%si), %%eax\n"
        GSCOUR_LOOK_UP_DWORD
        "    jmp 2b\n"
        "3:  movw $4, %%cx\n"  // a dword with a byte that lengthens, or the sentinel: byte by byte
        "4:  lodsb\n"
        "    xlatb\n"
        "    testb %%al, %%al\n"
        "    js 5f\n"
        "    stosb\n"
        "    loop 4b\n"
        "    jmp 2b\n"
        "5:  cmpw %[stop], %%si\n"
        "    je 6f\n"
        "    movzbl -1(%%si), %%edx\n"  // the whole replacement from the table, then the output moves on its length
        "    movl %c[bytes](,%%edx,8), %%eax\n"
        "    movl %%eax, (%%di)\n"
        "    movl %c[bytes]+4(,%%edx,8), %%eax\n"
        "    movl %%eax, 4(%%di)\n"
        "    movzbw %c[length](%%edx), %%ax\n"
        "    addw %%ax, %%di\n"
        "    loop 4b\n"
        "    jmp 2b\n"
        "6:\n"
        : "+S"(source), "+D"(target)
        : "b"(lookup.bytes), [stop] "m"(stop), [offset] "i"(printable_offset), [high] "i"(high_bits),
          [bytes] "i"(replacements.bytes), [length] "i"(replacements.length)
        : "eax", "ecx", "edx", "cc", "memory");
#undef GSCOUR_LOOK_UP_DWORD
    // clang-format on
    *last = kept;
    out = replace_each(last, 1, target);
    return whole;
}
