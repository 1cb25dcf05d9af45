// What happened to each file or entry that gscour-files met, and the words that tell it.
#ifndef GSCOUR_FILES_OUTCOME_H
#define GSCOUR_FILES_OUTCOME_H

#include "platform.h"

// The failures come last, from failed_open on.
enum class outcome {
    converted,
    skipped_empty,
    skipped_utf8,
    skipped_utf16,
    skipped_binary,
    skipped_windows,
    skipped_hard_links,
    skipped_link,
    skipped_device,
    skipped_fifo,
    skipped_socket,
    skipped_temporary,
    skipped_converted_already,
    failed_open,
    failed_read,
    failed_not_file,
    failed_temporary,
    failed_write,
    failed_metadata,
    failed_owner,
    failed_flush,
    failed_replace,
    failed_changed,
    failed_written_this_run,
    failed_own_input,
    failed_folder_without_r,
    failed_list,
    failed_make_folder,
    failed_output_folder,
    failed_walked_moved,
    failed_too_long,
    failed_too_many,
    failed_too_many_outputs,
};

// Whether what happened is a failure, which makes the exit status 2.
inline bool is_failure(outcome what) { return what >= outcome::failed_open; }

// What follows "NAME: " in the line of the outcome what.
const char* outcome_words(outcome what);

// Whether the line of the outcome what ends with ": " and the system's words for the error that caused it.
bool has_system_reason(outcome what);

// The note for an entry of the given kind that is not a regular file: skipped for what a walk passes by, a
// failure for anything else.
outcome note_for_kind(platform::entry_kind kind);

#endif
