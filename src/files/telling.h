// How gscour-files tells the user what happened to each file: a note or an error on standard error, with -v the
// name of each file converted on standard output, and the progress line between them.
#ifndef GSCOUR_FILES_TELLING_H
#define GSCOUR_FILES_TELLING_H

#include "outcome.h"
#include "platform.h"
#include "progress_line.h"

struct teller {
    bool verbose = false;  // names each file converted, until standard output fails
    bool any_failed = false;
    progress_line progress;

    // Tells that result happened to the file shown, failure being the system's error where the outcome has one.
    void tell(const platform::path_char* shown, outcome result, const platform::error& failure);
};

#endif
