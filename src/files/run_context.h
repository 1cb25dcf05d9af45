// What every part of one run of gscour-files shares: the options chosen, the telling, and which pass over the
// operands is made.
#ifndef GSCOUR_FILES_RUN_CONTEXT_H
#define GSCOUR_FILES_RUN_CONTEXT_H

#include "held_folders.h"
#include "options.h"
#include "telling.h"

struct run_context {
    settings chosen;
    teller told;
    bool counting = false;  // the first pass, which only counts the files and bytes that the progress line shows
    bool operands_may_meet = false;           // more than one operand, whose files or outputs may be the same ones
    held_folder* output = nullptr;            // with -o, the output folder, open
    platform::file_identity output_identity;  // and its identity, which no folder walked may have
};

#endif
