// The progress line that gscour-files shows on a terminal: files and bytes done of those found.
#ifndef GSCOUR_FILES_PROGRESS_LINE_H
#define GSCOUR_FILES_PROGRESS_LINE_H

#include "platform.h"

struct progress_line {
    bool wanted = false;  // standard error is a terminal
    bool shown = false;
    size width = 0;                // of the line last drawn, which a shorter one must cover
    unsigned long long drawn = 0;  // when, in milliseconds
    unsigned long long files_found = 0, bytes_found = 0, files_done = 0, bytes_done = 0;

    // Draws the line again, over the last one, unless it was drawn less than a quarter of a second ago.
    void show();
    // Takes the line off the terminal, so that a message can be written where it was.
    void clear();
};

#endif
