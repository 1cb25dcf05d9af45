// The outputs that one run of gscour-files wrote, known by their identities, so that a second input with the same
// output name cannot overwrite one.
#ifndef GSCOUR_FILES_WRITTEN_OUTPUTS_H
#define GSCOUR_FILES_WRITTEN_OUTPUTS_H

#include "platform.h"

struct written_outputs {
    // An open-addressed table, kept at most three quarters full so that a look-up stays short.
    static constexpr size capacity = size(1) << 20;
    static constexpr size most_kept = capacity / 4 * 3;

    platform::file_identity identities[capacity];
    bool used[capacity];
    size count = 0;

    // Whether the file with this identity was recorded.
    bool holds(const platform::file_identity& identity) const { return used[place_of(identity)]; }
    // Records the file with this identity; false when the table already holds most_kept files.
    bool record(const platform::file_identity& identity);

private:
    // Where the identity is in the table, or the free place where it would go.
    size place_of(const platform::file_identity& identity) const;
};

#endif
