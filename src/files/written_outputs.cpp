// The table of outputs written: identities hashed into a table that grows, probed in a line.
#include "written_outputs.h"

bool written_outputs::kept(const entry& output) const
{
    return output.folder != nullptr &&
           (keep_all || (output.folder->users > 0 && output.folder->generation == output.generation));
}

size written_outputs::place_of(const entry* entries, size room, const platform::file_identity& identity)
{
    unsigned long long mixed = identity.index * 0x9E3779B97F4A7C15ull ^ identity.volume;
    mixed ^= mixed >> 29;
    size at = static_cast<size>(mixed) & (room - 1);
    while (entries[at].folder != nullptr && !(entries[at].identity == identity))
        at = (at + 1) & (room - 1);
    return at;
}

bool written_outputs::holds(const platform::file_status& file) const
{
    if (capacity == 0)
        return false;
    const entry& found = entries[place_of(entries, capacity, file.identity)];
    return kept(found) && found.changed == file.changed;
}

bool written_outputs::grow()
{
    size still = 0;
    for (size at = 0; at < capacity; ++at)
        if (kept(entries[at]))
            ++still;
    const size room = capacity == 0 ? 1024 : still >= capacity / 2 ? 2 * capacity : capacity;
    auto* made = static_cast<entry*>(platform::more_memory(nullptr, room * sizeof(entry)));
    if (made == nullptr)
        return false;
    for (size at = 0; at < room; ++at)
        made[at].folder = nullptr;
    for (size at = 0; at < capacity; ++at)
        if (kept(entries[at]))
            made[place_of(made, room, entries[at].identity)] = entries[at];
    platform::release_memory(entries);
    entries = made;
    capacity = room;
    count = still;
    return true;
}

bool written_outputs::record(const platform::file_status& file, const held_folder* folder)
{
    if (capacity == 0 || (count + 1) * 4 > capacity * 3) {
        if (!grow())
            return false;
    }
    entry& place = entries[place_of(entries, capacity, file.identity)];
    if (place.folder == nullptr)
        ++count;
    place = {file.identity, file.changed, folder, folder->generation};
    return true;
}
