// gscour-files's driver: the order of one run. Its command line is read once by options.cpp into the settings
// and the list of operands, which operands.cpp takes one by one (a folder walked by folder_walk.cpp); each file's
// life, from its conversion to the line that tells it, is file_conversion.cpp's, scheduled by job_ring.cpp;
// everything the system does for it is behind platform.h.
#include "job_ring.h"
#include "message_line.h"
#include "operands.h"
#include "options.h"
#include "platform.h"
#include "run_context.h"

int run_gscour_files(int argument_count, const platform::path_char* const* arguments)
{
    run_context run;
    settings& chosen = run.chosen;
    operand_list operands;
    parse_result parsed = parse_arguments(argument_count, arguments, chosen, operands);
    if (parsed == parse_result::run && !platform::expand_patterns(operands))
        parsed = parse_result::no_memory;
    switch (parsed) {
    case parse_result::usage_error: write_usage_hint(); return 1;
    case parse_result::help: return write_help();
    case parse_result::version: return write_version();
    case parse_result::no_memory: write_words("gscour-files: not enough memory for the operands\n"); return 2;
    case parse_result::run: break;
    }
    run.told.listing = chosen.verbose || chosen.dry_run;
    run.told.dry_run = chosen.dry_run;
    run.operands_may_meet = operands.count > 1;
    start_jobs(run, chosen.jobs > 0 ? chosen.jobs : platform::usable_processors());
    if (chosen.output_given && !outputs_are_safe(chosen, operands))
        return 2;

    if (chosen.dry_run)
        find_output_folder(chosen, run.output_identity);
    else if (chosen.output_given &&
             (run.output = open_output_folder(chosen.output_folder, run.output_identity)) == nullptr)
        return 2;
    run.told.progress.wanted = platform::error_is_terminal();
    if (run.told.progress.wanted) {
        run.counting = true;
        take_operands(run, operands);
        run.counting = false;
    }
    take_operands(run, operands);
    finish_jobs();
    let_go(run.output);
    run.told.progress.clear();
    // A run is silent on success unless someone watches it or asked for the list.
    if (run.told.progress.wanted || chosen.verbose)
        run.told.sum_up();
    return run.told.any_failed ? 2 : 0;
}
