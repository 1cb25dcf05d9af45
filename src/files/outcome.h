// What happened to each file or entry that gscour-files met, and the words that tell it.
#ifndef GSCOUR_FILES_OUTCOME_H
#define GSCOUR_FILES_OUTCOME_H

#include "platform.h"

// The failures come last, from failed_open on.
enum class outcome {
    converted,
    already_plain,  // its converted text is its bytes: left as it is in place, copied as it is with -o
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
    skipped_backup,
    skipped_converted_already,
    copied_empty,  // with --copy-skipped, a file skipped for what it holds, copied unchanged
    copied_utf8,
    copied_windows,
    copied_utf16,
    copied_binary,
    failed_open,
    failed_read,
    failed_not_file,
    failed_temporary,
    failed_write,
    failed_metadata,
    failed_owner,
    failed_flush,
    failed_backup,
    failed_replace,
    failed_changed,
    failed_written_this_run,
    failed_own_input,
    failed_folder_without_r,
    failed_list,
    failed_make_folder,
    failed_folder_date,
    failed_output_folder,
    failed_walked_moved,
    failed_too_long,
    failed_names_memory,
};

// Whether what happened is a failure, which makes the exit status 2.
inline bool is_failure(outcome what) { return what >= outcome::failed_open; }

// The outcome of a file skipped for what it holds once it is copied unchanged; any other outcome as it is.
outcome copied_as(outcome skipped);

// Whether what happened is a file skipped for what it holds, copied unchanged.
inline bool is_copy(outcome what) { return what >= outcome::copied_empty && what <= outcome::copied_binary; }

// What follows "NAME: " in the line of the outcome what.
const char* outcome_words(outcome what);

// Whether the line of the outcome what ends with ": " and the system's words for the error that caused it.
bool has_system_reason(outcome what);

// The note for an entry of the given kind that is not a regular file: skipped for what a walk passes by, a
// failure for anything else.
outcome note_for_kind(platform::entry_kind kind);

#endif
