// The life of one file in gscour-files: from its name to its converted text in the place of its target, and the
// line that tells what became of it.
#ifndef GSCOUR_FILES_FILE_CONVERSION_H
#define GSCOUR_FILES_FILE_CONVERSION_H

#include "../text_conversion.h"
#include "held_folders.h"
#include "options.h"
#include "outcome.h"
#include "path.h"
#include "platform.h"
#include "run_context.h"

// The block that a thread reads into, one part of a text's conversion; it converts in conversion_rooms.
inline constexpr size input_block_size = text_part_size;

// One file to convert, or only a line to tell, and what became of it.
struct file_job {
    bool convert = false;      // a file to convert, not only a line to tell
    bool follow_link = false;  // the file was named on the command line: a link there is followed
    bool date_folder = false;  // not a file: the folder target_folder of the copy, all in it done, takes before's date
    path shown;                // the name as the walk or the command line gives it
    held_folder* source_folder = nullptr;  // the folder of the file read, and its name there
    path source_name;
    held_folder* target_folder = nullptr;  // the folder of the converted file, and the name it takes there
    path target_name;
    platform::path_char temporary[platform::temporary_name_capacity];  // its name until then, in that folder
    platform::file_status before;                                      // the source as it was opened
    platform::file_identity written;                                   // the temporary file
    platform::handle output = platform::no_handle;  // the temporary file where it has no name, open until it has
    bool placed = false;                            // the copy took its name at once
    platform::file_status placed_as;                // and its status then
    // In place, the original, open until its replacement: the last close of a file replaced frees it, which takes
    // the file system long, and put_together leaves that to whoever closes this (job_ring.cpp: a thread that
    // converts, not the walk's, whose renames are one after the other).
    platform::handle original = platform::no_handle;
    outcome result = outcome::converted;
    platform::error failure;
    platform::file_size bytes_read = 0, bytes_written = 0;  // of the file converted, for the summary
};

// Converts the file of work as far as a temporary file ready to take its target's place, or decides to skip it,
// as chosen says (in place or not, forced or not, how it is converted, skipped files copied or not), reading into in
// (a block of the size above) and converting in rooms; returns converted (with -o also already_plain, and with
// --copy-skipped a copied outcome) only with the temporary file written, closed and named in work.temporary. Its
// folders stay held by work.
outcome convert_file(file_job& work, const settings& chosen, unsigned char* in, conversion_rooms& rooms);

// Readies the conversions of run, before any thread starts: whether its outputs are kept apart for the whole run.
void start_conversions(const run_context& run);

// Makes the temporary files of a batch of jobs converted in place durable, and closes those that have a name, one
// after the other, their writing to the disk started when each was written. The walk calls it for the jobs it is
// about to finish, so that every file of the batch is on the disk before one of them takes its original's place,
// and their flushes wait for each other little.
void flush_together(file_job* const* batch, size count, const settings& chosen);

// Puts the converted files of a batch of jobs, flushed, in their targets' places (or dates their folders), in the
// order of the walk, with the stop signals held back once for the whole batch rather than for each temporary file
// named: a stop that comes meanwhile finds each file replaced whole or not at all once the batch is in place.
void put_together(file_job* const* batch, size count, const settings& chosen);

// Finishes work, converted or only to be told, in the order of the walk, once put_together put it in place: counts
// it for the progress line, tells what became of it and lets its folders go. The telling, which may wait for a
// reader of the messages, is left out of the time that the stops are held back.
void finish_file(file_job& work, run_context& run);

#endif
