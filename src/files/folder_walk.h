// The walk of gscour-files through a folder and every folder in it, in the order of their names.
#ifndef GSCOUR_FILES_FOLDER_WALK_H
#define GSCOUR_FILES_FOLDER_WALK_H

#include "held_folders.h"
#include "part_of.h"
#include "path.h"
#include "platform.h"
#include "run_context.h"

// The names of a folder are held while it is walked, with those of the folders above it, in memory that grows
// with them: a folder whose names find no more memory fails as a whole.

// Walks the open folder walked, shown as the user named it, and every folder in it, with -o mirrored into the open
// folder mirrored (null in place and while counting): hands out each file to be converted, tells each other
// entry, makes each folder of the mirror; with run.counting it only counts the files and their bytes. Each
// folder below is reached from the one above it, never through a link. below is the hash of walked's path below
// the folder given: every folder is walked, but only the entries of the run's part are handed out or told. shown
// is as it was on return.
void walk_folder(run_context& run, held_folder* walked, path& shown, const path_hash& below, held_folder* mirrored);

#endif
