// The ring of jobs of one run of gscour-files: the walk fills it in order, threads convert the files, and the jobs
// are finished and told in the order of the walk.
#ifndef GSCOUR_FILES_JOB_RING_H
#define GSCOUR_FILES_JOB_RING_H

#include "held_folders.h"
#include "outcome.h"
#include "path.h"
#include "platform.h"
#include "run_context.h"

// The most jobs out at once, the walk's lead on the oldest.
inline constexpr size jobs_in_ring = 128;

// Readies the ring for run, whose options and telling it uses from then on, to convert with up to threads_wanted
// threads (at most platform::most_threads), started only when a second file is handed out.
void start_jobs(run_context& run, size threads_wanted);

// Tells, in the order of the walk, that result happened to shown, failure being the system's error where it has one.
void tell_in_order(const platform::path_char* shown, outcome result, const platform::error& failure);
void tell_in_order(const platform::path_char* shown, outcome result);

// Hands out the conversion of the file source_name of source_folder into target_name of target_folder, told as
// shown; named says that it was named on the command line, where a link is followed. The job shares the folders
// until it is told.
void convert_later(const path& shown, held_folder* source_folder, const platform::path_char* source_name,
                   held_folder* target_folder, const platform::path_char* target_name, bool named);

// Gives the folder of a copy, once every job handed out before is finished, the date of its original, whose
// status is given; tells a failure as shown. The job shares the folder until then.
void date_folder_later(const platform::path_char* shown, held_folder* folder, const platform::file_status& original);

// Waits until every job is finished and told, and every thread has ended.
void finish_jobs();

#endif
