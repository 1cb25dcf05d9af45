// Compiled once for each vector kernel, with that kernel's instruction set and GSCOUR_VECTOR_NAME naming it and
// GSCOUR_VECTOR its vector type, from the same kernel code.
#include "byte_verdicts.h"

#include "convert_groups.h"

namespace {

void record(unsigned char (&verdicts)[256], unsigned char value, bool held) { verdicts[value] |= held ? 1 : 2; }

template <class V>
void find(byte_verdicts& found)
{
    found = byte_verdicts{};
#if defined(__SSSE3__)
    found.lookups = true;
    bool seen[256] = {}, disagreed[256] = {};
#endif
    for (unsigned start = 0; start < 256; ++start) {
        unsigned char bytes[sizeof(V)];
        for (unsigned lane = 0; lane < sizeof(V); ++lane)
            bytes[lane] = static_cast<unsigned char>(start + lane);
        const V v = load<V>(bytes);
#if defined(__SSSE3__)
        const V entry = look_up(v, load_lookups<V>());
        const unsigned long long marked = top_bits(entry);
        unsigned char first[sizeof(V)];
        store(first, first_bytes(v, entry));
        for (unsigned lane = 0; lane < sizeof(V); ++lane) {
            const unsigned char value = bytes[lane];
            record(found.marked, value, (marked >> lane & 1) != 0);
            disagreed[value] |= seen[value] && found.first[value] != first[lane];
            found.first[value] = first[lane];
            seen[value] = true;
        }
#else
        const auto lanes = reinterpret_cast<signed_lanes<V>>(v);
        const unsigned long long unchanged = top_bits(unchanged_bytes(lanes));
        const unsigned long long lengthening = top_bits(lengthened_bytes(lanes));
        for (unsigned lane = 0; lane < sizeof(V); ++lane) {
            record(found.unchanged, bytes[lane], (unchanged >> lane & 1) != 0);
            record(found.lengthening, bytes[lane], (lengthening >> lane & 1) != 0);
        }
#endif
    }
#if defined(__SSSE3__)
    for (unsigned value = 0; value < 256; ++value)
        if (disagreed[value])
            found.first[value] = 0;
#endif
}

}  // namespace

void GSCOUR_GLUE(find_byte_verdicts_, GSCOUR_VECTOR_NAME)(byte_verdicts& found) { find<GSCOUR_VECTOR>(found); }
