// The outputs that one -o run of gscour-files wrote of files with more than one hard link, each kept with its
// folder held until every name of its source has been met, so that the source's other names become links of the
// same output, as they are links of the same input.
#ifndef GSCOUR_FILES_LINKED_OUTPUTS_H
#define GSCOUR_FILES_LINKED_OUTPUTS_H

#include "held_folders.h"
#include "platform.h"

// The most outputs kept at once (each may hold a folder open), and the longest name in a folder that one has.
inline constexpr size most_linked_outputs = 1024;
inline constexpr size longest_output_name = 255;

struct linked_output {
    platform::file_status source;                       // the source as it was read for the output
    platform::file_identity written;                    // the output
    held_folder* folder = nullptr;                      // the folder of the output, held; null for a free place
    platform::path_char name[longest_output_name + 1];  // the output's name there
    unsigned long long names_left = 0;                  // the names of the source not met yet
};

// The output kept of the file whose identity source gives, or null.
linked_output* linked_output_of(const platform::file_status& source);

// Keeps the output written, the file name of folder, of source, a file with more than one hard link, for its other
// names; where there is no room or the name is too long, they get outputs of their own.
void keep_linked_output(const platform::file_status& source, held_folder* folder, const platform::path_char* name,
                        const platform::file_identity& written);

// One more name of the source of kept met: once every name has been, kept is let go.
void met_name(linked_output& kept);

#endif
