// The conversion of one file by gscour-files, from its name to its converted text in the place of its target.
#ifndef GSCOUR_FILES_FILE_CONVERSION_H
#define GSCOUR_FILES_FILE_CONVERSION_H

#include "../convert_block.h"
#include "held_folders.h"
#include "options.h"
#include "outcome.h"
#include "path.h"
#include "platform.h"
#include "written_outputs.h"

// The blocks that a thread converts in: the block read, and the converted block, which must take a block of tabs.
inline constexpr size input_block_size = 128 * 1024;
inline constexpr size output_block_size = longest_replacement * input_block_size;

// One file to convert, or only a line to tell, and what became of it.
struct file_job {
    bool convert = false;                  // a file to convert, not only a line to tell
    bool follow_link = false;              // the file was named on the command line: a link there is followed
    path shown;                            // the name as the walk or the command line gives it
    held_folder* source_folder = nullptr;  // the folder of the file read, and its name there
    path source_name;
    held_folder* target_folder = nullptr;  // the folder of the converted file, and the name it takes there
    path target_name;
    platform::path_char temporary[platform::temporary_name_capacity];  // its name until then, in that folder
    platform::file_status before;                                      // the source as it was opened
    platform::file_identity written;                                   // the temporary file
    outcome result = outcome::converted;
    platform::error failure;
};

// Converts the file of work as far as a temporary file ready to take its target's place, or decides to skip it,
// as chosen says (in place or not, forced or not), reading into in and converting into out (blocks of the sizes
// above); returns converted only with the temporary file written, closed and named in work.temporary. Its
// folders stay held by work.
outcome convert_file(file_job& work, const settings& chosen, unsigned char* in, unsigned char* out);

// Puts the temporary file of work, converted, in its target's place: in place, only while the original is as it
// was when read; into the output folder, never over the input nor over a file that written holds, which then
// holds this one; the temporary file is removed unless it took the target's place.
outcome put_in_place(file_job& work, const settings& chosen, written_outputs& written);

#endif
