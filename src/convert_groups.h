// The vector kernel behind convert_block, written once for 16-byte (SSE2) and 32-byte (AVX2) vectors. Each width
// is instantiated in a file compiled for its instruction set, so no function ever passes a vector to code built
// without it.
#ifndef GSCOUR_CONVERT_GROUPS_H
#define GSCOUR_CONVERT_GROUPS_H

#include "convert_table.h"

namespace {

// The kernel works on 64-byte groups: it copies a group whole, then patches the few bytes to replace, or replaces
// them all where they are many. Its small steps are forced inline so that the group loop keeps its vectors in
// registers.
#define GSCOUR_ALWAYS_INLINE __attribute__((always_inline)) inline

typedef unsigned char bytes16 __attribute__((vector_size(16)));
typedef unsigned char bytes32 __attribute__((vector_size(32)));
typedef signed char lanes16 __attribute__((vector_size(16)));
typedef signed char lanes32 __attribute__((vector_size(32)));
typedef char char16 __attribute__((vector_size(16)));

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

// All bits set in each lane whose byte passes unchanged: 0x20-0x7F, LF or CR. min(v, v ^ 7) folds CR onto LF
// and keeps every other byte within its class; xor 0x15 then moves LF to 0x1F, just under the printable bytes,
// so that one signed comparison tests all three.
template <class V>
GSCOUR_ALWAYS_INLINE auto passes_unchanged(V v)
{
    const V flipped = v ^ 7;
    const V folded = flipped < v ? flipped : v;
    using lanes = decltype(v == v);
    return reinterpret_cast<lanes>(folded ^ 0x15) > 0x1E;
}

// All bits set in each lane whose replacement is longer than one byte: tab, and 0x91 or 0x92, which
// min(v, v ^ 3) folds onto 0x91 and no other byte.
template <class V>
GSCOUR_ALWAYS_INLINE auto lengthens(V v)
{
    const V flipped = v ^ 3;
    return (v == '\t') | ((flipped < v ? flipped : v) == 0x91);
}

GSCOUR_ALWAYS_INLINE unsigned long long lane_bits(lanes16 lanes)
{
    return static_cast<unsigned>(__builtin_ia32_pmovmskb128(reinterpret_cast<char16>(lanes)));
}

GSCOUR_ALWAYS_INLINE bool every_lane(lanes16 lanes) { return lane_bits(lanes) == 0xFFFF; }

#if defined(__AVX2__)
GSCOUR_ALWAYS_INLINE lanes16 low_half(lanes32 lanes)
{
    lanes16 half;
    __builtin_memcpy(&half, &lanes, sizeof half);
    return half;
}

GSCOUR_ALWAYS_INLINE lanes16 high_half(lanes32 lanes)
{
    lanes16 half;
    __builtin_memcpy(&half, reinterpret_cast<const char*>(&lanes) + sizeof half, sizeof half);
    return half;
}

GSCOUR_ALWAYS_INLINE unsigned long long lane_bits(lanes32 lanes)
{
    return lane_bits(low_half(lanes)) | lane_bits(high_half(lanes)) << 16;
}

GSCOUR_ALWAYS_INLINE bool every_lane(lanes32 lanes) { return every_lane(low_half(lanes) & high_half(lanes)); }
#endif

constexpr size group_size = 64;
// A replacement longer than one byte moves the rest of its group along, reading up to 64 bytes past the group.
constexpr size group_lookahead = 64;
// Finding bytes to replace one by one pays only while they are few (measured on text and on random bytes);
// past this many, the rest of the group is replaced byte for byte.
constexpr int sparse_limit = 4;

// The vector tests above name the bytes that the rules treat alike; the rules must agree with them.
constexpr bool unchanged_bytes_agree()
{
    for (unsigned value = 0; value < 256; ++value)
        if (kept_by_rules(value) != ((value >= 0x20 && value <= 0x7F) || value == '\n' || value == '\r'))
            return false;
    return true;
}
constexpr bool lengthening_bytes_agree()
{
    for (unsigned value = 0; value < 256; ++value)
        if ((replacements.length[value] > 1) != (value == '\t' || value == 0x91 || value == 0x92))
            return false;
    return true;
}
static_assert(unchanged_bytes_agree(), "passes_unchanged must test exactly the bytes that the rules keep");
static_assert(lengthening_bytes_agree(), "lengthens must test exactly the bytes with longer replacements");

// Bit k set where byte k of the group at in passes test.
template <class V, class Test>
GSCOUR_ALWAYS_INLINE unsigned long long group_bits(const unsigned char* in, Test test)
{
    unsigned long long bits = 0;
    for (size k = 0; k < group_size; k += sizeof(V))
        bits |= lane_bits(test(load<V>(in + k))) << k;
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

// Replaces each byte of the group from first on: one byte for one byte, then each longer replacement is given
// room by moving what follows it. out holds the group's output up to first; returns the group's end.
template <class V>
GSCOUR_ALWAYS_INLINE unsigned char* replace_dense(const unsigned char* in, size first, unsigned char* out)
{
#pragma GCC unroll 8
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

// out already holds a copy of the group at in: replaces its bytes marked in to_replace and returns the group's end.
template <class V>
GSCOUR_ALWAYS_INLINE unsigned char* patch_group(const unsigned char* in, unsigned long long to_replace, unsigned char* out)
{
    for (int left = sparse_limit; to_replace != 0; --left) {
        const auto next = static_cast<size>(__builtin_ctzll(to_replace));
        if (left == 0)
            return replace_dense<V>(in, next, out);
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
    return out + group_size;
}

// Converts 64-byte groups while the lookahead can still be read; returns how many input bytes it took.
template <class V>
GSCOUR_ALWAYS_INLINE size convert_groups(const unsigned char* in, size count, unsigned char*& out_end)
{
    constexpr size vectors = group_size / sizeof(V);
    unsigned char* out = out_end;  // a local the stores cannot alias
    size done = 0;
    for (; count - done >= group_size + group_lookahead; done += group_size) {
        const unsigned char* group = in + done;
        decltype(passes_unchanged(V{})) unchanged[vectors], all;
        for (size k = 0; k < vectors; ++k) {
            const V v = load<V>(group + k * sizeof(V));
            store(out + k * sizeof(V), v);
            unchanged[k] = passes_unchanged(v);
            all = k == 0 ? unchanged[0] : all & unchanged[k];
        }
        if (every_lane(all)) {
            out += group_size;
            continue;
        }
        unsigned long long unchanged_bits = 0;
        for (size k = 0; k < vectors; ++k)
            unchanged_bits |= lane_bits(unchanged[k]) << (k * sizeof(V));
        out = patch_group<V>(group, ~unchanged_bits, out);
    }
    out_end = out;
    return done;
}

}  // namespace

#endif
