// What every platform file does alike: the one failure line, and the line for a file that is both input and output.
// Freestanding, like the driver, so that the DOS build can use it.
#ifndef GSCOUR_PLATFORM_COMMON_H
#define GSCOUR_PLATFORM_COMMON_H

#include "../same_file.h"
#include "platform.h"

namespace platform {

// Writes "gscour: what: reason" and a line feed into line, cut short if it does not fit; returns its length.
template <size Capacity>
size failure_line(char (&line)[Capacity], const char* what, const char* reason)
{
    const char* const parts[] = {"gscour: ", what, ": ", reason, "\n"};
    size length = 0;
    for (const char* part : parts)
        for (; *part != '\0' && length < Capacity; ++part)
            line[length++] = *part;
    return length;
}

// The line that refuses a run whose output would overwrite input not yet read.
inline constexpr char same_file_line[] = "gscour: input file is output file\n";

// Where the output would overwrite input not yet read, says so and ends the process before anything is read.
inline void refuse_same_file(const same_file_facts& facts)
{
    if (!output_overwrites_unread_input(facts))
        return;
    write_error(same_file_line, sizeof same_file_line - 1);
    exit_process(2);
}

}  // namespace platform

#endif
