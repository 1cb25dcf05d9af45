// The vector kernel behind convert_block, written once for 16-byte (SSE2, SSSE3) and 32-byte (AVX2) vectors and
// compiled from src/convert_vector.cpp for each instruction set, so that no function ever passes a vector to code
// built without it. With a byte shuffle (SSSE3, AVX2) every group is converted through table lookups; without one
// (SSE2) a group is copied whole and its few bytes to replace are patched.
#ifndef GSCOUR_CONVERT_GROUPS_H
#define GSCOUR_CONVERT_GROUPS_H

#include "convert_kernels.h"
#include "convert_table.h"

namespace {

// Pastes a and b after expanding them, for the names made from GSCOUR_VECTOR_NAME.
#define GSCOUR_GLUE(a, b) GSCOUR_GLUE_EXPANDED(a, b)
#define GSCOUR_GLUE_EXPANDED(a, b) a##b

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

// Writes the whole replacement of the lengthening byte at in[at] over the group's output at out, and moves the
// rest of the group's output, held in rest, along after it; advances out by how much longer the byte became.
template <class V>
GSCOUR_ALWAYS_INLINE void lengthen(const unsigned char* in, size at, const held_group<V>& rest, unsigned char*& out)
{
    const unsigned char byte = in[at];
    __builtin_memcpy(out + at, replacements.bytes[byte], longest_replacement);
    out += replacements.length[byte] - 1;
    store_group(out + at + 1, rest);
}

// Nonzero where byte v passes unchanged, or all bits set in each such lane of a vector of signed bytes: 0x20-0x7F
// (positive and above 0x1F as signed bytes), LF or CR. The same expression serves a byte and a vector, so that the
// compiler holds the byte form to the rules below and the tests hold the vector form to the byte form.
template <class T>
constexpr auto unchanged_bytes(T v)
{
    return (v > 0x1F) | (v == '\n') | (v == '\r');
}

// Nonzero where byte v (or each lane of a vector of signed bytes) becomes more than one byte: tab, æ and Æ.
template <class T>
constexpr auto lengthened_bytes(T v)
{
    return (v == '\t') | (v == static_cast<signed char>(0x91)) | (v == static_cast<signed char>(0x92));
}

constexpr bool byte_tests_agree_with_rules()
{
    for (unsigned value = 0; value < 256; ++value) {
        const auto byte = static_cast<signed char>(value);
        if ((unchanged_bytes(byte) != 0) != is_unchanged(value) ||
            (lengthened_bytes(byte) != 0) != is_lengthened(value))
            return false;
    }
    return true;
}
static_assert(byte_tests_agree_with_rules(), "unchanged_bytes and lengthened_bytes must find what the rules say");

template <class V>
using signed_lanes = decltype(V{} == V{});

#if defined(__SSSE3__)
// Every group through vector table lookups, one byte for one byte; then each lengthening byte gets its whole
// replacement.

// What a lookup gives for a byte: the first byte of its replacement xor a space, so that a lookup that reads zero
// gives a space, and the top bit set where the replacement is longer, so that one movemask finds those bytes.
constexpr unsigned char lookup_entry(unsigned value)
{
    return static_cast<unsigned char>((replacements.bytes[value][0] ^ ' ') | (is_lengthened(value) ? 0x80 : 0));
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
        if (value < 0x20 || value > 0x7F ? !space : !is_unchanged(value))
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
// above; each row's index lies 16 below the one before.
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

// Writes the group at in to to one for one, through the lookups; returns the mask of its lengthening bytes.
template <class V>
GSCOUR_ALWAYS_INLINE unsigned long long replace_one_for_one(const unsigned char* in, unsigned char* to,
                                                            const lookup_vectors<V>& tables)
{
    unsigned long long lengthening = 0;
    GSCOUR_UNROLL(4)
    for (size k = 0; k < group_size; k += sizeof(V)) {
        const V v = load<V>(in + k);
        const V entry = look_up(v, tables);
        store(to + k, first_bytes(v, entry));
        lengthening |= top_bits(entry) << k;
    }
    return lengthening;
}

// Gives each lengthening byte of the group at in its whole replacement; rest(at) is where the group's bytes one
// for one stand from the one after at on. Advances out past the group.
template <class V, class Rest>
GSCOUR_ALWAYS_INLINE void lengthen_group(const unsigned char* in, unsigned long long lengthening, unsigned char*& out,
                                         Rest rest)
{
    for (; lengthening != 0; lengthening &= lengthening - 1) {
        const auto at = static_cast<size>(__builtin_ctzll(lengthening));
        lengthen(in, at, load_group<V>(rest(at)), out);
    }
    out += group_size;
}

// Where lengthening bytes are common, groups are converted a batch at a time: first one for one into a buffer,
// with a mask of the lengthening bytes of each group, then moved to the output with room for each lengthening
// byte's whole replacement. By then the buffer's stores are done, so reading a group's rest from it at any offset
// does not wait for them, as reading it back from the output at once does.
constexpr size batch_groups = 16;

struct batch_buffer {
    alignas(32) unsigned char converted[(batch_groups + 1) * group_size];  // the last group stays zero
    unsigned long long lengthening[batch_groups];
};

// Whether the next batch goes through the buffer, given whether the last batch had a lengthening byte. bench/run
// builds the lookup kernels with one form alone (CMake's GSCOUR_LOOKUP_FORM) to time each against the choice.
constexpr bool buffer_next_batch([[maybe_unused]] bool lengthening_seen)
{
#if defined(GSCOUR_LOOKUP_FORM_direct)
    return false;
#elif defined(GSCOUR_LOOKUP_FORM_buffered)
    return true;
#else
    return lengthening_seen;
#endif
}

// Converts groups from in, at most batch_groups and none that starts at or past last. Advances in and out; tells
// whether a group held a lengthening byte.
template <class V>
GSCOUR_ALWAYS_INLINE bool convert_batch_by_lookups(const unsigned char*& in, const unsigned char* last,
                                                   unsigned char*& out, batch_buffer& batch,
                                                   const lookup_vectors<V>& tables)
{
    const size left = (static_cast<size>(last - in) + group_size - 1) / group_size;
    const size groups = left < batch_groups ? left : batch_groups;
    unsigned long long any = 0;
    for (size g = 0; g < groups; ++g) {
        batch.lengthening[g] = replace_one_for_one(in + g * group_size, batch.converted + g * group_size, tables);
        any |= batch.lengthening[g];
    }
    for (size g = 0; g < groups; ++g) {
        const unsigned char* const group = batch.converted + g * group_size;
        store_group(out, load_group<V>(group));
        lengthen_group<V>(in + g * group_size, batch.lengthening[g], out, [group](size at) { return group + at + 1; });
    }
    in += groups * group_size;
    return any != 0;
}

// Replaces the group at in one for one, then gives each lengthening byte its whole replacement, moving the rest
// of the group along. Advances in and out past the group; tells whether the group held a lengthening byte.
template <class V>
GSCOUR_ALWAYS_INLINE bool convert_group_by_lookups(const unsigned char*& in, unsigned char*& out,
                                                   const lookup_vectors<V>& tables)
{
    const unsigned long long lengthening = replace_one_for_one(in, out, tables);
    lengthen_group<V>(in, lengthening, out, [&out](size at) { return out + at + 1; });
    in += group_size;
    return lengthening != 0;
}

#else
// Without a byte shuffle: each group copied whole, then its few bytes to replace patched.

// Replacing bytes one by one pays only while they are few; past this many, the rest of the group is replaced
// one for one and then lengthened.
constexpr int patch_limit = 4;

// Replaces each byte of the group from first on: one byte for one byte, then each longer replacement is given
// room by moving what follows it. out holds the group's output up to first; returns the group's end.
template <class V>
GSCOUR_ALWAYS_INLINE unsigned char* replace_rest(const unsigned char* in, size first, unsigned char* out)
{
    GSCOUR_UNROLL(8)
    for (size i = first; i < group_size; ++i)
        out[i] = replacements.bytes[in[i]][0];
    unsigned long long lengthening =
        group_bits<V>(in, [](V v) { return lengthened_bytes(reinterpret_cast<signed_lanes<V>>(v)); }) >> first << first;
    while (lengthening != 0) {
        const auto at = static_cast<size>(__builtin_ctzll(lengthening));
        lengthen(in, at, load_group<V>(out + at + 1), out);
        lengthening &= lengthening - 1;
    }
    return out + group_size;
}

// out already holds a copy of the group at in; replaces its bytes marked in to_replace. Advances in and out past
// the group.
template <class V>
GSCOUR_ALWAYS_INLINE void patch_group(const unsigned char*& in, unsigned long long to_replace, unsigned char*& out)
{
    for (int left = patch_limit; to_replace != 0; --left) {
        const auto next = static_cast<size>(__builtin_ctzll(to_replace));
        if (left == 0) {
            out = replace_rest<V>(in, next, out);
            in += group_size;
            return;
        }
        const unsigned char byte = in[next];
        if (replacements.length[byte] == 1)
            out[next] = replacements.bytes[byte][0];
        else
            lengthen(in, next, load_group<V>(in + next + 1), out);
        to_replace &= to_replace - 1;
    }
    in += group_size;
    out += group_size;
}

// Copies the group at in to out whole, then patches it. Advances in and out past the group.
template <class V>
GSCOUR_ALWAYS_INLINE void convert_by_patching(const unsigned char*& in, unsigned char*& out)
{
    constexpr size vectors = group_size / sizeof(V);
    signed_lanes<V> unchanged[vectors], all;
    for (size k = 0; k < vectors; ++k) {
        const V v = load<V>(in + k * sizeof(V));
        store(out + k * sizeof(V), v);
        unchanged[k] = unchanged_bytes(reinterpret_cast<signed_lanes<V>>(v));
        all = k == 0 ? unchanged[0] : all & unchanged[k];
    }
    if (top_bits(all) == (~0ull >> (64 - sizeof all))) {
        in += group_size;
        out += group_size;
        return;
    }
    unsigned long long unchanged_bits = 0;
    for (size k = 0; k < vectors; ++k)
        unchanged_bits |= top_bits(unchanged[k]) << (k * sizeof(V));
    patch_group<V>(in, ~unchanged_bits, out);
}
#endif

// The kernel: converts groups while their lookahead can still be read; advances out past the output and returns
// how many input bytes it took.
template <class V>
GSCOUR_ALWAYS_INLINE size convert_groups(const unsigned char* in_start, size count, unsigned char*& out_end)
{
    const unsigned char* in = in_start;
    unsigned char* out = out_end;  // a local the stores cannot alias
    if (count < group_size + group_lookahead)
        return 0;
    const unsigned char* const last = in + (count - group_size - group_lookahead + 1);
#if defined(__SSSE3__)
    const lookup_vectors<V> tables = load_lookups<V>();
    batch_buffer batch;
    for (size i = batch_groups * group_size; i < sizeof batch.converted; ++i)
        batch.converted[i] = 0;
    // Stretches of text with lengthening bytes tend to follow each other: where the last batch had one, the next is
    // moved through the buffer, otherwise each group goes straight to the output.
    bool lengthening_seen = false;
    while (in < last) {
        if (buffer_next_batch(lengthening_seen)) {
            lengthening_seen = convert_batch_by_lookups<V>(in, last, out, batch, tables);
            continue;
        }
        for (size g = 0; g < batch_groups && in < last; ++g)
            lengthening_seen |= convert_group_by_lookups<V>(in, out, tables);
    }
#else
    while (in < last)
        convert_by_patching<V>(in, out);
#endif
    out_end = out;
    return static_cast<size>(in - in_start);
}

}  // namespace

#endif
