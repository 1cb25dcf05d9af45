// gscour-files's command line: its options, read as GNU programs read them, and its help and version.
#ifndef GSCOUR_FILES_OPTIONS_H
#define GSCOUR_FILES_OPTIONS_H

#include "../text_conversion.h"
#include "operand_list.h"
#include "part_of.h"
#include "platform.h"

// What the options ask for.
struct settings {
    bool recursive = false;
    bool force = false;
    bool verbose = false;
    bool in_place = false;
    bool output_given = false;
    bool allow_owner_change = false;  // in place, a file may be converted though its owner or group changes
    bool copy_skipped = false;        // with -o, a file skipped for what it holds is copied unchanged
    bool dry_run = false;             // judged and told as a run would, nothing written
    const platform::path_char* output_folder = nullptr;
    const platform::path_char* backup_suffix = nullptr;  // with -i, each original is kept under its name with it
    size jobs = 0;                                       // 0: one for each processor
    conversion_choice conversion;  // the code page, the line ends, and whether control sequences are stripped
    tree_part part;                // the part of the files that this run converts, of the runs that share them
};

enum class parse_result { run, help, version, usage_error, no_memory };

// Reads the arguments once, as GNU programs do: options and operands in any order, "--" ending the options, short
// options bundled (-rv, -j4, -oDIR) and long ones abbreviated while unambiguous (--out=DIR, --output DIR). The
// options go into chosen, the operands in order into operands.
parse_result parse_arguments(int count, const platform::path_char* const* arguments, settings& chosen,
                             operand_list& operands);

// Writes the short usage on standard error, after a usage error.
void write_usage_hint();

// Write the help and the version on standard output; each returns the exit status, 2 when it cannot be written.
int write_help();
int write_version();

#endif
