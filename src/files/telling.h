// How gscour-files tells the user what happened to each file: a note or an error on standard error, with -v the
// name of each file converted on standard output, the progress line between them, and a closing summary.
#ifndef GSCOUR_FILES_TELLING_H
#define GSCOUR_FILES_TELLING_H

#include "outcome.h"
#include "platform.h"
#include "progress_line.h"

struct teller {
    bool listing = false;  // names each file converted or already plain, until standard output fails
    bool dry_run = false;  // tells what would be done
    bool any_failed = false;
    progress_line progress;
    // What was told, for the closing summary: how many of each outcome that is not a failure, how many failures,
    // and the bytes of the files converted or already plain, read and written.
    unsigned long long counted[static_cast<size>(outcome::failed_open)] = {};
    unsigned long long failures = 0;
    platform::file_size bytes_read = 0, bytes_written = 0;

    // Tells that result happened to the file shown, failure being the system's error where the outcome has one.
    void tell(const platform::path_char* shown, outcome result, const platform::error& failure);
    // Writes the closing summary on standard error, in one line, in a dry run of what would be done.
    void sum_up() const;
};

#endif
