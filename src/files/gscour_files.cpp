// gscour-files's driver: the order of one run. Its command line is read by options.cpp, its operands taken by
// operands.cpp (the walk in folder_walk.cpp), its files converted through the ring of jobs (job_ring.cpp, then
// file_conversion.cpp) and told by telling.cpp; everything the system does for it is behind platform.h.
#include "job_ring.h"
#include "operands.h"
#include "options.h"
#include "platform.h"
#include "run_context.h"

int run_gscour_files(int argument_count, const platform::path_char* const* arguments)
{
    run_context run;
    settings& chosen = run.chosen;
    size operands = 0;
    switch (parse_arguments(argument_count, arguments, chosen, nullptr, nullptr, operands)) {
    case parse_result::usage_error: write_usage_hint(); return 1;
    case parse_result::help: return write_help();
    case parse_result::version: return write_version();
    case parse_result::run: break;
    }
    run.told.verbose = chosen.verbose;
    start_jobs(run, chosen.jobs > 0 ? chosen.jobs : platform::usable_processors());
    if (chosen.output_given && !outputs_are_safe(chosen, argument_count, arguments))
        return 2;

    if (chosen.output_given && (run.output = open_output_folder(chosen.output_folder, run.output_identity)) == nullptr)
        return 2;
    run.told.progress.wanted = platform::error_is_terminal();
    if (run.told.progress.wanted) {
        run.counting = true;
        take_operands(run, argument_count, arguments);
        run.counting = false;
    }
    take_operands(run, argument_count, arguments);
    finish_jobs();
    let_go(run.output);
    run.told.progress.clear();
    return run.told.any_failed ? 2 : 0;
}
