// The vector kernel behind convert_block, written once for 16-byte (SSE2, SSSE3) and 32-byte (AVX2) vectors.
// Each width is instantiated in a file compiled for its instruction set, so no function ever passes a vector to
// code built without it.
#ifndef GSCOUR_CONVERT_GROUPS_H
#define GSCOUR_CONVERT_GROUPS_H

#include "convert_kernels.h"
#include "convert_table.h"

namespace {

// Small steps are forced inline so that the loops keep their vectors in registers.
#define GSCOUR_ALWAYS_INLINE __attribute__((always_inline)) inline

typedef unsigned char bytes16 __attribute__((vector_size(16)));
typedef unsigned char bytes32 __attribute__((vector_size(32)));
typedef char char16 __attribute__((vector_size(16)));
typedef char char32 __attribute__((vector_size(32)));

template <class V>
GSCOUR_ALWAYS_INLINE V load(const unsigned char* p)
{
    V v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

template <class V>
GSCOUR_ALWAYS_INLINE void store(unsigned char* p, V v)
{
    __builtin_memcpy(p, &v, sizeof v);
}

// All bits set in each lane whose byte passes unchanged: 0x20-0x7F (positive and above 0x1F as signed bytes),
// LF or CR.
template <class V>
GSCOUR_ALWAYS_INLINE auto passes_unchanged(V v)
{
    using lanes = decltype(v == v);
    return (reinterpret_cast<lanes>(v) > 0x1F) | (v == '\n') | (v == '\r');
}

// All bits set in each lane whose replacement is longer than one byte: tab, æ and Æ.
template <class V>
GSCOUR_ALWAYS_INLINE auto lengthens(V v)
{
    return (v == '\t') | (v == 0x91) | (v == 0x92);
}

// Bit k set where byte k of v has its top bit set, as in each lane that a vector comparison found true.
template <class V>
GSCOUR_ALWAYS_INLINE unsigned long long top_bits(V v)
{
#if defined(__AVX2__)
    if constexpr (sizeof v == 32)
        return static_cast<unsigned>(__builtin_ia32_pmovmskb256(reinterpret_cast<char32>(v)));
    else
#endif
        return static_cast<unsigned>(__builtin_ia32_pmovmskb128(reinterpret_cast<char16>(v)));
}

template <class Lanes>
GSCOUR_ALWAYS_INLINE bool every_lane(Lanes lanes)
{
    return top_bits(lanes) == (~0ull >> (64 - sizeof lanes));
}

// Finding bytes to replace one by one pays only while they are few; past this many, the rest of the group takes
// the dense path. Limits from 1 to 8 measured alike (within 5 %) where the path is chosen per stretch.
constexpr int sparse_limit = 4;

// A stretch takes the sparse path if fewer than dense_from of its first head_groups groups need patching, else
// the dense one; the sparse path hands the rest of a stretch to the dense one once more than one group in
// dense_share has needed patching. Timing the kernel alone with AVX2 on 4 MiB from cache, the sparse path
// converts ASCII at 20 GB/s and the dense one at 12.6, prose at 6.5 and 12.5, box drawing at 4.1 and 12.6;
// chosen so, 20.1, 12.0 and 12.4.
// The README gives each path's wall time against cat.
constexpr size head_groups = 8;
constexpr size dense_from = 2;
constexpr size dense_share = 8;
constexpr size sparse_grace = 16;

// Bit k set where byte k of the group at in passes test.
template <class V, class Test>
GSCOUR_ALWAYS_INLINE unsigned long long group_bits(const unsigned char* in, Test test)
{
    unsigned long long bits = 0;
    for (size k = 0; k < group_size; k += sizeof(V))
        bits |= top_bits(test(load<V>(in + k))) << k;
    return bits;
}

// 64 bytes held in vectors, so that a group can be read before the place it goes to is written.
template <class V>
struct held_group {
    V v[group_size / sizeof(V)];
};

template <class V>
GSCOUR_ALWAYS_INLINE held_group<V> load_group(const unsigned char* from)
{
    held_group<V> group;
    for (size k = 0; k < group_size / sizeof(V); ++k)
        group.v[k] = load<V>(from + k * sizeof(V));
    return group;
}

template <class V>
GSCOUR_ALWAYS_INLINE void store_group(unsigned char* to, const held_group<V>& group)
{
    for (size k = 0; k < group_size / sizeof(V); ++k)
        store(to + k * sizeof(V), group.v[k]);
}

#if defined(__SSSE3__)
// The dense path: every byte through vector table lookups, one byte for one byte, a group a step.

// What a lookup gives for a byte: the first byte of its replacement xor a space, so that a lookup that reads zero
// gives a space, and the top bit set where the replacement is longer, so that one movemask finds those bytes.
constexpr unsigned char lookup_entry(unsigned value)
{
    return static_cast<unsigned char>((replacements.bytes[value][0] ^ ' ') | (lengthened_by_rules(value) ? 0x80 : 0));
}

// The lookup tables, 16 bytes each and each twice for the two halves of an AVX2 vector. control covers 0x00-0x0F;
// extended covers 0x80-0xAF, row k holding the xor of the entries of rows k and k + 1: the lookup of row k also
// reads the bytes of the rows before it, and the xor of the three lookups leaves the entry of the byte's own row.
struct lookup_tables {
    alignas(32) unsigned char control[32];
    alignas(32) unsigned char extended[3][32];
};

constexpr lookup_tables make_lookup_tables()
{
    lookup_tables tables{};
    for (unsigned i = 0; i < 32; ++i) {
        tables.control[i] = lookup_entry(i % 16);
        for (unsigned row = 0; row < 3; ++row) {
            const unsigned value = 0x80 + 16 * row + i % 16;
            const unsigned next_row = row < 2 ? lookup_entry(value + 16) : 0;
            tables.extended[row][i] = static_cast<unsigned char>(lookup_entry(value) ^ next_row);
        }
    }
    return tables;
}

constexpr lookup_tables lookups = make_lookup_tables();

// Every byte that the lookups do not cover must pass unchanged as 0x20-0x7F do, or become one space.
constexpr bool lookups_cover_every_other_byte()
{
    for (unsigned value = 0x10; value < 256; ++value) {
        if (value >= 0x80 && value < 0xB0)
            continue;
        const bool space = replacements.length[value] == 1 && replacements.bytes[value][0] == ' ';
        if (value < 0x20 || value > 0x7F ? !space : !kept_by_rules(value))
            return false;
    }
    return true;
}
static_assert(lookups_cover_every_other_byte(), "a byte outside the lookups needs a replacement of its own");

// Each byte of index replaced by the byte of table that its low four bits name (within each 16-byte half), or by
// zero where its top bit is set.
template <class V>
GSCOUR_ALWAYS_INLINE V shuffle(V table, V index)
{
#if defined(__AVX2__)
    if constexpr (sizeof(V) == 32)
        return reinterpret_cast<V>(
            __builtin_ia32_pshufb256(reinterpret_cast<char32>(table), reinterpret_cast<char32>(index)));
    else
#endif
        return reinterpret_cast<V>(
            __builtin_ia32_pshufb128(reinterpret_cast<char16>(table), reinterpret_cast<char16>(index)));
}

// a + b in each byte, 0xFF where the sum does not fit. clang from 15 on knows only its generic form, GCC only
// the x86 one.
template <class V>
GSCOUR_ALWAYS_INLINE V add_saturated(V a, V b)
{
#if __has_builtin(__builtin_elementwise_add_sat)
    return __builtin_elementwise_add_sat(a, b);
#else
#if defined(__AVX2__)
    if constexpr (sizeof(V) == 32)
        return reinterpret_cast<V>(__builtin_ia32_paddusb256(reinterpret_cast<char32>(a), reinterpret_cast<char32>(b)));
    else
#endif
        return reinterpret_cast<V>(__builtin_ia32_paddusb128(reinterpret_cast<char16>(a), reinterpret_cast<char16>(b)));
#endif
}

template <class V>
struct lookup_vectors {
    V control, extended[3];
};

template <class V>
GSCOUR_ALWAYS_INLINE lookup_vectors<V> load_lookups()
{
    return {load<V>(lookups.control),
            {load<V>(lookups.extended[0]), load<V>(lookups.extended[1]), load<V>(lookups.extended[2])}};
}

// The lookup entry of each byte of v, zero for 0x10-0x7F and 0xB0-0xFF. A lookup index with its top bit set
// reads zero: adding 0x70 with saturation keeps the low four bits of 0x00-0x0F and sets the top bit of everything
// above; each row's index lies 16 below the one before. Timing the kernel alone, this form measured 17 % faster
// with AVX2 (13 % with SSSE3) than three lookups with indexes of their own and separate compares for LF, CR and
// the lengthening bytes.
template <class V>
GSCOUR_ALWAYS_INLINE V look_up(V v, const lookup_vectors<V>& tables)
{
    const V to_index = V{} + 0x70;
    const V row0 = add_saturated(v ^ 0x80, to_index);
    const V row1 = row0 - 0x10;
    const V row2 = row1 - 0x10;
    return shuffle(tables.control, add_saturated(v, to_index)) ^ shuffle(tables.extended[0], row0) ^
           shuffle(tables.extended[1], row1) ^ shuffle(tables.extended[2], row2);
}

// Each byte of v replaced by the first byte of its replacement, given its lookup entry; a lengthening byte comes
// out as garbage with the top bit set, for its whole replacement to overwrite.
template <class V>
GSCOUR_ALWAYS_INLINE V first_bytes(V v, V entry)
{
    using lanes = decltype(v == v);
    return reinterpret_cast<lanes>(v) > 0x1F ? v : entry ^ ' ';
}

// Replaces the group at in one for one, then gives each lengthening byte its whole replacement, moving the rest
// of the group along. Advances in and out past the group.
template <class V>
GSCOUR_ALWAYS_INLINE void dense_step(const unsigned char*& in, unsigned char*& out, const lookup_vectors<V>& tables)
{
    constexpr size vectors = group_size / sizeof(V);
    V entries[vectors], any_entry;
GSCOUR_UNROLL(4)
    for (size k = 0; k < vectors; ++k) {
        const V v = load<V>(in + k * sizeof(V));
        entries[k] = look_up(v, tables);
        store(out + k * sizeof(V), first_bytes(v, entries[k]));
        any_entry = k == 0 ? entries[0] : any_entry | entries[k];
    }
    if (top_bits(any_entry) != 0) {
        unsigned long long lengthening = 0;
        for (size k = 0; k < vectors; ++k)
            lengthening |= top_bits(entries[k]) << (k * sizeof(V));
        do {
            const auto at = static_cast<size>(__builtin_ctzll(lengthening));
            const unsigned char byte = in[at];
            __builtin_memcpy(out + at, replacements.bytes[byte], longest_replacement);
            out += replacements.length[byte] - 1;
GSCOUR_UNROLL(4)
            for (size k = 0; k < vectors; ++k) {
                const V v = load<V>(in + at + 1 + k * sizeof(V));
                store(out + at + 1 + k * sizeof(V), first_bytes(v, look_up(v, tables)));
            }
            lengthening &= lengthening - 1;
        } while (lengthening != 0);
    }
    in += group_size;
    out += group_size;
}
#endif

// Replaces each byte of the group from first on: one byte for one byte, then each longer replacement is given
// room by moving what follows it. out holds the group's output up to first; returns the group's end.
template <class V>
GSCOUR_ALWAYS_INLINE unsigned char* replace_rest(const unsigned char* in, size first, unsigned char* out)
{
GSCOUR_UNROLL(8)
    for (size i = first; i < group_size; ++i)
        out[i] = replacements.bytes[in[i]][0];
    unsigned long long lengthening = group_bits<V>(in, [](V v) { return lengthens(v); }) >> first << first;
    while (lengthening != 0) {
        const auto at = static_cast<size>(__builtin_ctzll(lengthening));
        const unsigned char byte = in[at];
        const held_group<V> rest = load_group<V>(out + at + 1);
        __builtin_memcpy(out + at, replacements.bytes[byte], longest_replacement);
        out += replacements.length[byte] - 1;
        store_group(out + at + 1, rest);
        lengthening &= lengthening - 1;
    }
    return out + group_size;
}

// The sparse path: out already holds a copy of the group at in; replaces its bytes marked in to_replace, or
// leaves them to dense when they are many. Advances in and out past what was done.
template <class V, class Dense>
GSCOUR_ALWAYS_INLINE void patch_group(const unsigned char*& in, unsigned long long to_replace, unsigned char*& out,
                                      Dense dense)
{
    for (int left = sparse_limit; to_replace != 0; --left) {
        const auto next = static_cast<size>(__builtin_ctzll(to_replace));
        if (left == 0) {
            dense(in, next, out);
            return;
        }
        const unsigned char byte = in[next];
        if (replacements.length[byte] == 1) {
            out[next] = replacements.bytes[byte][0];
        } else {
            __builtin_memcpy(out + next, replacements.bytes[byte], longest_replacement);
            out += replacements.length[byte] - 1;
            store_group(out + next + 1, load_group<V>(in + next + 1));
        }
        to_replace &= to_replace - 1;
    }
    in += group_size;
    out += group_size;
}

// The sparse path over groups from in while in is before last: copies each group whole, then patches it. If it
// may yield, it stops early once more than one group in dense_share has needed patching, past the first
// sparse_grace groups.
template <class V, bool may_yield, class Dense>
GSCOUR_ALWAYS_INLINE void sparse_stretch(const unsigned char*& in, const unsigned char* last, unsigned char*& out,
                                         Dense dense)
{
    constexpr size vectors = group_size / sizeof(V);
    const unsigned char* const start = in;
    size dirty = 0;
    while (in < last) {
        decltype(passes_unchanged(V{})) unchanged[vectors], all;
        for (size k = 0; k < vectors; ++k) {
            const V v = load<V>(in + k * sizeof(V));
            store(out + k * sizeof(V), v);
            unchanged[k] = passes_unchanged(v);
            all = k == 0 ? unchanged[0] : all & unchanged[k];
        }
        if (every_lane(all)) {
            in += group_size;
            out += group_size;
            continue;
        }
        unsigned long long unchanged_bits = 0;
        for (size k = 0; k < vectors; ++k)
            unchanged_bits |= top_bits(unchanged[k]) << (k * sizeof(V));
        patch_group<V>(in, ~unchanged_bits, out, dense);
        if (may_yield && ++dirty * dense_share > static_cast<size>(in - start) / group_size + sparse_grace)
            return;
    }
}

#if defined(__SSSE3__)
// How many of the head_groups groups at in, as far as last, hold a byte to replace.
template <class V>
GSCOUR_ALWAYS_INLINE size dirty_groups(const unsigned char* in, const unsigned char* last)
{
    constexpr size vectors = group_size / sizeof(V);
    size dirty = 0;
    for (size g = 0; g < head_groups && in + g * group_size < last; ++g) {
        auto all = passes_unchanged(load<V>(in + g * group_size));
        for (size k = 1; k < vectors; ++k)
            all &= passes_unchanged(load<V>(in + g * group_size + k * sizeof(V)));
        dirty += !every_lane(all);
    }
    return dirty;
}
#endif

// Converts groups while their lookahead can still be read, by path; advances out past the output and returns
// how many input bytes it took.
template <class V>
GSCOUR_ALWAYS_INLINE size convert_groups(const unsigned char* in_start, size count, unsigned char*& out_end,
                                         group_path path)
{
    const unsigned char* in = in_start;
    unsigned char* out = out_end;  // a local the stores cannot alias
    if (count < group_size + group_lookahead)
        return 0;
    const unsigned char* const last = in + (count - group_size - group_lookahead + 1);
#if defined(__SSSE3__)
    const lookup_vectors<V> tables = load_lookups<V>();
    auto dense = [&tables](const unsigned char*& at, size first, unsigned char*& to) {
        at += first;
        to += first;
        dense_step<V>(at, to, tables);
    };
    switch (path) {
    case group_path::sparse: sparse_stretch<V, false>(in, last, out, dense); break;
    case group_path::dense:
        while (in < last)
            dense_step<V>(in, out, tables);
        break;
    case group_path::per_stretch:
        while (in < last) {
            const unsigned char* const end = static_cast<size>(last - in) > stretch_size ? in + stretch_size : last;
            if (dirty_groups<V>(in, last) < dense_from)
                sparse_stretch<V, true>(in, end, out, dense);
            while (in < end)
                dense_step<V>(in, out, tables);
        }
        break;
    }
#else
    (void)path;
    auto dense = [](const unsigned char*& at, size first, unsigned char*& to) {
        to = replace_rest<V>(at, first, to);
        at += group_size;
    };
    sparse_stretch<V, false>(in, last, out, dense);
#endif
    out_end = out;
    return static_cast<size>(in - in_start);
}

}  // namespace

#endif
