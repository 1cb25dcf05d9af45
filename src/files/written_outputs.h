// The outputs that one run of gscour-files wrote, known by their identities and change stamps as they were once in
// place, so that a second input with the same output name cannot overwrite one, nor a file named twice be
// converted twice, while a file that another run wrote meanwhile under a number this run's file had is not taken
// for it.
#ifndef GSCOUR_FILES_WRITTEN_OUTPUTS_H
#define GSCOUR_FILES_WRITTEN_OUTPUTS_H

#include "platform.h"

struct written_outputs {
    // An open-addressed table, kept at most three quarters full so that a look-up stays short.
    static constexpr size capacity = size(1) << 20;
    static constexpr size most_kept = capacity / 4 * 3;

    platform::file_identity identities[capacity];
    unsigned long long changed[capacity];
    bool used[capacity];
    size count = 0;

    // Whether the file of this status was recorded, as it is now.
    bool holds(const platform::file_status& file) const
    {
        const size at = place_of(file.identity);
        return used[at] && changed[at] == file.changed;
    }
    // Whether the table already holds most_kept files.
    bool full() const { return count >= most_kept; }
    // Records the file of this status; false when the table is full.
    bool record(const platform::file_status& file);

private:
    // Where the identity is in the table, or the free place where it would go.
    size place_of(const platform::file_identity& identity) const;
};

#endif
