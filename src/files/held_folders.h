// The folders that a run of gscour-files holds open: each shared by the walk, or the operand, that opened it and
// by the jobs of the files in it, and closed when the last of them lets go. Only the walk's thread holds and lets
// go; the threads that convert only use the folders of the jobs they were given.
#ifndef GSCOUR_FILES_HELD_FOLDERS_H
#define GSCOUR_FILES_HELD_FOLDERS_H

#include "platform.h"

struct held_folder {
    platform::folder opened = platform::no_folder;
    size users = 0;
    size generation = 0;  // which hold of this place it is, counted over the run
    // Whether files made in it get the permissions asked (platform::takes_asked_permissions): 0 not asked yet, 1
    // yes, 2 no; asked by the first thread that makes a temporary file there, with atomic loads and stores.
    int takes_permissions = 0;
    // Whether its file system may take two names for one (platform::may_fold_names), asked by the first thread that
    // places a copy there, as takes_permissions is.
    int folds_names = 0;
};

// Holds the folder opened for its first user. The table has room for every folder that a run can hold at once.
held_folder* hold_folder(platform::folder opened);

// One user more of a folder held (nothing for null).
void share_folder(held_folder* which);

// One user fewer of a folder held (nothing for null), which is closed when none is left.
void let_go(held_folder* which);

#endif
