// Compiled once for each vector width, with that kernel file's instruction set and GSCOUR_VERDICTS naming the
// function and GSCOUR_VECTOR the vector type, from the same kernel code.
#include "byte_verdicts.h"

#include "convert_groups.h"

namespace {

void record(unsigned char (&verdicts)[256], unsigned char value, bool held)
{
    verdicts[value] |= held ? 1 : 2;
}

template <class V>
void find(byte_verdicts& found)
{
    found = byte_verdicts{};
#if defined(__SSSE3__)
    bool seen[256] = {}, disagreed[256] = {};
#endif
    for (unsigned start = 0; start < 256; ++start) {
        unsigned char bytes[sizeof(V)];
        for (unsigned lane = 0; lane < sizeof(V); ++lane)
            bytes[lane] = static_cast<unsigned char>(start + lane);
        const V v = load<V>(bytes);
        const unsigned long long unchanged = top_bits(passes_unchanged(v)), lengthening = top_bits(lengthens(v));
#if defined(__SSSE3__)
        found.dense = true;
        const V entry = look_up(v, load_lookups<V>());
        const unsigned long long marked = top_bits(entry);
        unsigned char first[sizeof(V)];
        store(first, first_bytes(v, entry));
#endif
        for (unsigned lane = 0; lane < sizeof(V); ++lane) {
            const unsigned char value = bytes[lane];
            record(found.unchanged, value, (unchanged >> lane & 1) != 0);
            record(found.lengthening, value, (lengthening >> lane & 1) != 0);
#if defined(__SSSE3__)
            record(found.marked, value, (marked >> lane & 1) != 0);
            disagreed[value] |= seen[value] && found.first[value] != first[lane];
            found.first[value] = first[lane];
            seen[value] = true;
#endif
        }
    }
#if defined(__SSSE3__)
    for (unsigned value = 0; value < 256; ++value)
        if (disagreed[value])
            found.first[value] = 0;
#endif
}

}  // namespace

void GSCOUR_VERDICTS(byte_verdicts& found) { find<GSCOUR_VECTOR>(found); }
