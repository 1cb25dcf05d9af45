// The operands of gscour-files: the paths given on its command line.
#ifndef GSCOUR_FILES_OPERANDS_H
#define GSCOUR_FILES_OPERANDS_H

#include "held_folders.h"
#include "options.h"
#include "platform.h"
#include "run_context.h"

// Refuses, before anything is written, a run with -o (as chosen says) whose output folder is not a folder or lies
// inside a folder it walks, or where an output would be its own input; returns false after telling why.
bool outputs_are_safe(const settings& chosen, const operand_list& operands);

// Makes the folder output_folder and the folders above it that are missing, and opens it, storing its identity;
// returns null after telling why not.
held_folder* open_output_folder(const platform::path_char* output_folder, platform::file_identity& identity);

// With -o, stores the identity of the output folder where it exists already, as a dry run neither makes nor
// opens it.
void find_output_folder(const settings& chosen, platform::file_identity& identity);

// Takes each operand in turn: a file handed out to be converted, a folder walked with -r, anything else told; with
// run.counting only counts the files and their bytes.
void take_operands(run_context& run, const operand_list& operands);

#endif
