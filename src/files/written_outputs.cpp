// The table of outputs written: identities hashed into a table of fixed size, probed in a line.
#include "written_outputs.h"

size written_outputs::place_of(const platform::file_identity& identity) const
{
    unsigned long long mixed = identity.index * 0x9E3779B97F4A7C15ull ^ identity.volume;
    mixed ^= mixed >> 29;
    size at = static_cast<size>(mixed) & (capacity - 1);
    while (used[at] && !(identities[at] == identity))
        at = (at + 1) & (capacity - 1);
    return at;
}

bool written_outputs::record(const platform::file_status& file)
{
    const size at = place_of(file.identity);
    if (!used[at]) {
        if (full())
            return false;
        used[at] = true;
        identities[at] = file.identity;
        ++count;
    }
    changed[at] = file.changed;
    return true;
}
