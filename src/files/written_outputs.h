// The outputs that one run of gscour-files wrote, known by their identities and change stamps as they were once in
// place, so that a second input with the same output name cannot overwrite one, nor a file named twice be
// converted twice, while a file that another run wrote meanwhile under a number this run's file had is not taken
// for it. Two inputs of one operand meet only in one folder (names that its file system takes for one), so an
// output is kept while the folder it is in is held, unless the run keeps every output: where its operands are
// several, whose outputs may meet anywhere; a copy put in place at once where its file system takes no two names
// for one needs no keeping (file_conversion.cpp). The table grows as it must, and drops the outputs of folders let go
// when it does, so that its memory follows the largest folder, not the tree, and no count of files fails a run.
#ifndef GSCOUR_FILES_WRITTEN_OUTPUTS_H
#define GSCOUR_FILES_WRITTEN_OUTPUTS_H

#include "held_folders.h"
#include "platform.h"

struct written_outputs {
    bool keep_all = false;  // every output, for the whole run

    // Whether the file of this status was recorded, as it is now.
    bool holds(const platform::file_status& file) const;
    // Records the file of this status, which lies in folder; false when no memory is left for it.
    bool record(const platform::file_status& file, const held_folder* folder);

private:
    struct entry {
        platform::file_identity identity;
        unsigned long long changed;
        const held_folder* folder;  // null for none: a free place
        size generation;            // the folder's, while it is the same hold of it
    };
    // An open-addressed table of capacity places (a power of two), kept at most three quarters full so that a
    // look-up stays short.
    entry* entries = nullptr;
    size capacity = 0;
    size count = 0;

    // Whether the output of this entry is still kept.
    bool kept(const entry& output) const;
    // Where the identity is in entries[0, room), or the free place where it would go.
    static size place_of(const entry* entries, size room, const platform::file_identity& identity);
    // Makes room for one more: the outputs still kept, into a table twice as large where they fill half of it.
    bool grow();
};

#endif
