// The AVX-512 kernel of convert_block (BW, VBMI and VBMI2), compiled for that instruction set alone. A group of 64
// bytes is looked up in the byte rules' table as two 128-byte halves; a group with lengthening bytes is spread so
// that every byte has an 8-byte slot, and each slot's replacement is packed out of it: the same steps for every
// such group, wherever its lengthening bytes stand and however many there are. Where such groups are common,
// every group is spread that way. It serves every code page, through that code page's table.
#include "avx512_bytes.h"
#include "code_page_rules.h"
#include "convert_kernels.h"

namespace {

inline constexpr size slot_size = 8;  // room for the longest replacement
static_assert(longest_replacement <= slot_size, "a replacement must fit the slot it is spread into");

// Each byte of index replaced by byte (index & 127) of the 128 bytes low, high.
__attribute__((always_inline)) inline bytes64 permute(bytes64 low, bytes64 index, bytes64 high)
{
#if defined(__clang__)
    return reinterpret_cast<bytes64>(__builtin_ia32_vpermi2varqi512(
        reinterpret_cast<char64>(low), reinterpret_cast<char64>(index), reinterpret_cast<char64>(high)));
#else
    return reinterpret_cast<bytes64>(__builtin_ia32_vpermt2varqi512_mask(
        reinterpret_cast<char64>(index), reinterpret_cast<char64>(low), reinterpret_cast<char64>(high), ~0ull));
#endif
}

// A table of one byte for every byte value, as four vectors: the two halves of 0x00-0x7F, then of 0x80-0xFF.
struct byte_table {
    alignas(64) unsigned char entry[256];
};

// Each byte of v replaced by its entry in table.
__attribute__((always_inline)) inline bytes64 look_up(bytes64 v, const byte_table& table)
{
    const bytes64 low = permute(load64(table.entry), v, load64(table.entry + 64));
    const bytes64 high = permute(load64(table.entry + 128), v, load64(table.entry + 192));
    return reinterpret_cast<char64>(v) < 0 ? high : low;
}

// The first byte of each byte's replacement, with the top bit set where the replacement is longer.
constexpr byte_table make_first_bytes(const replacement_table& rules)
{
    byte_table table{};
    for (unsigned value = 0; value < 256; ++value)
        table.entry[value] =
            static_cast<unsigned char>(rules.bytes[value][0] | (is_lengthened(value, rules) ? 0x80 : 0));
    return table;
}

// The rest of each longer replacement repeats one byte, so that a slot is its first byte and then that byte.
constexpr byte_table make_later_bytes(const replacement_table& rules)
{
    byte_table table{};
    for (unsigned value = 0; value < 256; ++value)
        table.entry[value] = rules.bytes[value][1];
    return table;
}

// Of each byte's slot, the bits of the bytes that its replacement fills.
constexpr byte_table make_slot_masks(const replacement_table& rules)
{
    byte_table table{};
    for (unsigned value = 0; value < 256; ++value)
        table.entry[value] = static_cast<unsigned char>((1u << rules.length[value]) - 1);
    return table;
}

constexpr bool replacements_fit_slots(const replacement_table& rules)
{
    for (unsigned value = 0; value < 256; ++value) {
        if (rules.bytes[value][0] >= 0x80)
            return false;
        for (unsigned i = 2; i < rules.length[value]; ++i)
            if (rules.bytes[value][i] != rules.bytes[value][1])
                return false;
    }
    return true;
}

// The tables of one code page's rules.
template <const replacement_table& rules>
struct slot_tables {
    static_assert(replacements_fit_slots(rules),
                  "each replacement must be 7-bit, its first byte then one byte repeated");
    static constexpr byte_table first_bytes = make_first_bytes(rules);
    static constexpr byte_table later_bytes = make_later_bytes(rules);
    static constexpr byte_table slot_masks = make_slot_masks(rules);
};

// The index that spreads the bytes of one eighth of a group into slots: byte t of slot i takes first byte i of the
// vector of first bytes where t is 0, otherwise byte i of the vector of later bytes (64 on).
constexpr byte_table make_spread_index()
{
    byte_table table{};
    for (unsigned i = 0; i < 64; ++i)
        table.entry[i] = static_cast<unsigned char>(i / slot_size + (i % slot_size == 0 ? 0 : 64));
    return table;
}
constexpr byte_table spread_index = make_spread_index();

// Writes the replacements of the group at in to out, each byte's slot packed down to its replacement, eighth by
// eighth, the slots of the bytes that dropped marks left empty; advances out past them.
template <class tables>
__attribute__((always_inline)) inline void spread_group(bytes64 v, bytes64 first, mask64 dropped, unsigned char*& out)
{
    const bytes64 later = look_up(v, tables::later_bytes);
    mask64 slots[8];
    const bytes64 masks = look_up(v, tables::slot_masks) & ~as_bytes(dropped);
    __builtin_memcpy(slots, &masks, sizeof slots);
    bytes64 index = load64(spread_index.entry);
    for (unsigned eighth = 0; eighth < 8; ++eighth) {
        const bytes64 packed = compress(slots[eighth], permute(first, index, later));
        __builtin_memcpy(out, &packed, sizeof packed);
        out += __builtin_popcountll(slots[eighth]);
        index += slot_size;
    }
}

// Groups are taken a KiB at a time. Where the last KiB held at least spread_share groups with lengthening bytes,
// every group of the next is spread, without the branch on whether it has any, which the processor mispredicts
// where such groups are common (bench/run, the kernels alone: faster on tab-indented text, dense screens and
// random bytes, the same on the rest; from 4 to 8 groups alike).
inline constexpr size batch_groups = 1024 / group_size;
inline constexpr unsigned spread_share = 6;

// The CRs of the group at in that an LF follows, where they are dropped; in + group_size must be readable.
template <bool drop_crs>
__attribute__((always_inline)) inline mask64 dropped_crs(const unsigned char* in, bytes64 v)
{
    if constexpr (drop_crs)
        return bytes_equal(v, '\r') & bytes_equal(load64(in + 1), '\n');
    return 0;
}

// Writes first, the replacements of a group with no lengthening byte, to out but for the bytes that dropped marks;
// advances out past them. Where CRs are dropped, the compress is done for every group, with no branch.
template <bool drop_crs>
__attribute__((always_inline)) inline void store_group(bytes64 first, mask64 dropped, unsigned char*& out)
{
    const bytes64 kept = drop_crs ? compress(~dropped, first) : first;
    __builtin_memcpy(out, &kept, sizeof kept);
    out += group_size - static_cast<size>(__builtin_popcountll(dropped));
}

template <const replacement_table& rules, bool drop_crs>
size convert_groups(const unsigned char* in, size count, unsigned char*& out_end)
{
    using tables = slot_tables<rules>;
    unsigned char* out = out_end;  // a local the stores cannot alias
    const size groups = (drop_crs && count > 0 ? count - 1 : count) / group_size;
    bool spread_all = false;
    for (size g = 0; g < groups;) {
        const size batch_end = groups - g < batch_groups ? groups : g + batch_groups;
        unsigned lengthening = 0;
        if (spread_all) {
            for (; g < batch_end; ++g, in += group_size) {
                const bytes64 v = load64(in);
                const bytes64 entry = look_up(v, tables::first_bytes);
                lengthening += top_bits(entry) != 0;
                spread_group<tables>(v, entry & 0x7F, dropped_crs<drop_crs>(in, v), out);
            }
        } else {
            for (; g < batch_end; ++g, in += group_size) {
                const bytes64 v = load64(in);
                const bytes64 entry = look_up(v, tables::first_bytes);
                const bytes64 first = entry & 0x7F;
                if (top_bits(entry) == 0) {
                    store_group<drop_crs>(first, dropped_crs<drop_crs>(in, v), out);
                } else {
                    ++lengthening;
                    spread_group<tables>(v, first, dropped_crs<drop_crs>(in, v), out);
                }
            }
        }
        spread_all = lengthening >= spread_share;
    }
    out_end = out;
    return groups * group_size;
}

// The kernel for each code page's rules, as convert_by_code_page takes it, and the same dropping CRs.
template <const replacement_table& rules>
struct avx512_kernel {
    static size convert(const unsigned char* in, size count, unsigned char*& out)
    {
        return convert_groups<rules, false>(in, count, out);
    }
};

template <const replacement_table& rules>
struct avx512_kernel_dropping_crs {
    static size convert(const unsigned char* in, size count, unsigned char*& out)
    {
        return convert_groups<rules, true>(in, count, out);
    }
};

}  // namespace

size convert_groups_avx512(const unsigned char* in, size count, unsigned char*& out)
{
    return avx512_kernel<replacements>::convert(in, count, out);
}

size convert_groups_avx512_from(code_page page, const unsigned char* in, size count, unsigned char*& out)
{
    return convert_by_code_page<avx512_kernel>(page, in, count, out);
}

size convert_groups_avx512_dropping_crs(code_page page, const unsigned char* in, size count, unsigned char*& out)
{
    return convert_by_code_page<avx512_kernel_dropping_crs>(page, in, count, out);
}
