// The byte rules, once: control bytes in control_text, extended bytes in extended_rows.
// convert_control and convert_extended apply them one byte at a time; convert_block applies
// a table built from the same rules at compile time.
#include "convert.h"
#include "convert_kernels.h"

namespace {

using platform::size;

// The extended-character table: the replacement of each byte from 0x80, in code page 437 order.
// Every byte past the last row has no letter of its own and becomes a space.
constexpr const char* extended_rows[] = {
    "C", "u",  "e",  "a", "a", "a", "a", "c",  // 80-87  Ç ü é â ä à å ç
    "e", "e",  "e",  "i", "i", "i", "A", "A",  // 88-8F  ê ë è ï î ì Ä Å
    "E", "ae", "AE", "o", "o", "o", "u", "u",  // 90-97  É æ Æ ô ö ò û ù
    "y", "O",  "U",  " ", " ", " ", " ", " ",  // 98-9F  ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "a", "i",  "o",  "u", "n", "N", "a", "o",  // A0-A7  á í ó ú ñ Ñ ª º
};
constexpr unsigned first_extended = 0x80;
constexpr unsigned extended_row_count = sizeof extended_rows / sizeof extended_rows[0];

constexpr const char* control_text(unsigned char byte)
{
    switch (byte) {
    case '\t': return "        ";  // always eight: tab stops are not computed, so columns stay put
    case '\n': return "\n";
    case '\r': return "\r";
    default: return " ";
    }
}

constexpr const char* extended_text(unsigned char byte)
{
    const unsigned row = byte - first_extended;
    return row < extended_row_count ? extended_rows[row] : " ";
}

constexpr size text_length(const char* text)
{
    size length = 0;
    while (text[length] != '\0')
        ++length;
    return length;
}

// Writes all but the last byte of text to standard output and returns the last.
unsigned char emit_leading(const char* text)
{
    const size length = text_length(text);
    platform::write_output(reinterpret_cast<const unsigned char*>(text), length - 1);
    return static_cast<unsigned char>(text[length - 1]);
}

// Every byte's replacement, padded to longest_replacement so that one fixed-size copy moves it.
struct replacement_table {
    alignas(8) unsigned char bytes[256][longest_replacement];
    unsigned char length[256];
};

constexpr replacement_table make_replacement_table()
{
    replacement_table table{};
    for (unsigned value = 0; value < 256; ++value) {
        const auto byte = static_cast<unsigned char>(value);
        if (byte >= 0x20 && byte <= 0x7F) {
            table.bytes[value][0] = byte;
            table.length[value] = 1;
            continue;
        }
        const char* text = byte < 0x20 ? control_text(byte) : extended_text(byte);
        const size length = text_length(text);
        for (size i = 0; i < length; ++i)
            table.bytes[value][i] = static_cast<unsigned char>(text[i]);
        table.length[value] = static_cast<unsigned char>(length);
    }
    return table;
}

constexpr replacement_table replacements = make_replacement_table();

// Writes the replacement of every byte of in[0, count) to out without branching on the byte; returns the new end.
inline unsigned char* replace_each(const unsigned char* in, size count, unsigned char* out)
{
#pragma GCC unroll 8
    for (size i = 0; i < count; ++i) {
        const unsigned char byte = in[i];
        __builtin_memcpy(out, replacements.bytes[byte], longest_replacement);
        out += replacements.length[byte];
    }
    return out;
}

constexpr bool kept_by_rules(unsigned value)
{
    return replacements.length[value] == 1 && replacements.bytes[value][0] == value;
}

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

#if defined(__SSE2__)

// The vector kernel, written once for 16-byte (SSE2) and 32-byte (AVX2) vectors, works on 64-byte groups:
// it copies a group whole, then patches the few bytes to replace, or replaces them all where they are many.
#define GSCOUR_ALWAYS_INLINE __attribute__((always_inline)) inline
// Every function taking a vector is inlined, so no call passes one; templates are instantiated at the end of
// the file, hence no pop.
#pragma GCC diagnostic ignored "-Wpsabi"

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

GSCOUR_ALWAYS_INLINE bool every_lane(lanes16 lanes) { return lane_bits(lanes) == 0xFFFF; }
GSCOUR_ALWAYS_INLINE bool every_lane(lanes32 lanes) { return every_lane(low_half(lanes) & high_half(lanes)); }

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

size convert_groups_sse2(const unsigned char* in, size count, unsigned char*& out)
{
    return convert_groups<bytes16>(in, count, out);
}

__attribute__((target("avx2"))) size convert_groups_avx2(const unsigned char* in, size count, unsigned char*& out)
{
    return convert_groups<bytes32>(in, count, out);
}

#endif

}  // namespace

unsigned char convert_control(unsigned char byte) { return emit_leading(control_text(byte)); }

unsigned char convert_extended(unsigned char byte) { return emit_leading(extended_text(byte)); }

bool convert_kernel_available(convert_kernel kernel)
{
    switch (kernel) {
    case convert_kernel::word: return true;
#if defined(__SSE2__)
    case convert_kernel::sse2: return true;
    case convert_kernel::avx2: return __builtin_cpu_supports("avx2");
#else
    case convert_kernel::sse2:
    case convert_kernel::avx2: return false;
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
#if defined(__SSE2__)
    case convert_kernel::sse2: done = convert_groups_sse2(in, count, out); break;
    case convert_kernel::avx2: done = convert_groups_avx2(in, count, out); break;
#else
    case convert_kernel::sse2:
    case convert_kernel::avx2: break;
#endif
    }
    out = replace_each(in + done, count - done, out);
    return static_cast<size>(out - start);
}

size convert_block(const unsigned char* in, size count, unsigned char* out)
{
#if defined(__SSE2__)
    const convert_kernel fastest =
        convert_kernel_available(convert_kernel::avx2) ? convert_kernel::avx2 : convert_kernel::sse2;
#else
    constexpr convert_kernel fastest = convert_kernel::word;
#endif
    return convert_block_with(fastest, in, count, out);
}
