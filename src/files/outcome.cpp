// The words of each outcome of gscour-files.
#include "outcome.h"

// Why a file is not converted for what it holds, whether skipped or copied unchanged.
#define EMPTY_WORDS "empty"
#define UTF8_WORDS "looks like UTF-8 text, not DOS text (-f converts it)"
#define WINDOWS_WORDS "looks like Windows-1252 or ISO 8859-1 text, not DOS text (--from=1252 converts it)"
#define UTF16_WORDS "looks like UTF-16 text, not DOS text (-f converts it)"
#define BINARY_WORDS "looks like binary data, not text (-f converts it)"

const char* outcome_words(outcome what)
{
    switch (what) {
    case outcome::converted: return "converted";
    case outcome::already_plain: return "already plain";
    case outcome::skipped_empty: return "skipped: " EMPTY_WORDS;
    case outcome::skipped_utf8: return "skipped: " UTF8_WORDS;
    case outcome::skipped_windows: return "skipped: " WINDOWS_WORDS;
    case outcome::skipped_utf16: return "skipped: " UTF16_WORDS;
    case outcome::skipped_binary: return "skipped: " BINARY_WORDS;
    case outcome::copied_empty: return "copied unchanged: " EMPTY_WORDS;
    case outcome::copied_utf8: return "copied unchanged: " UTF8_WORDS;
    case outcome::copied_windows: return "copied unchanged: " WINDOWS_WORDS;
    case outcome::copied_utf16: return "copied unchanged: " UTF16_WORDS;
    case outcome::copied_binary: return "copied unchanged: " BINARY_WORDS;
    case outcome::skipped_hard_links: return "skipped: has more than one hard link, which replacing it would split";
    case outcome::skipped_link: return "skipped: symbolic link";
    case outcome::skipped_device: return "skipped: device";
    case outcome::skipped_fifo: return "skipped: FIFO";
    case outcome::skipped_socket: return "skipped: socket";
    case outcome::skipped_backup: return "skipped: its name ends in the suffix of --backup, as a backup's does";
    case outcome::skipped_temporary: return "skipped: a temporary file of gscour-files, left by a run that was stopped";
    case outcome::skipped_converted_already: return "skipped: already converted by this run, named more than once";
    case outcome::failed_open: return "cannot open";
    case outcome::failed_read: return "read error";
    case outcome::failed_not_file: return "not a regular file; left as it is";
    case outcome::failed_temporary: return "cannot write a file beside it";
    case outcome::failed_write: return "write error";
    case outcome::failed_metadata: return "cannot keep its metadata";
    case outcome::failed_owner:
        return "cannot give the converted file its owner and group, so left as it is (--allow-owner-change converts "
               "it)";
    case outcome::failed_flush: return "cannot flush to disk";
    case outcome::failed_backup: return "cannot keep its backup, so left as it is";
    case outcome::failed_replace: return "cannot replace";
    case outcome::failed_changed: return "changed while being converted; left as it is";
    case outcome::failed_written_this_run: return "not written: another file of this run has that name";
    case outcome::failed_own_input: return "not written: the output would be the input";
    case outcome::failed_folder_without_r: return "is a folder (-r walks folders)";
    case outcome::failed_list: return "cannot read the folder";
    case outcome::failed_make_folder: return "cannot make the folder";
    case outcome::failed_folder_date: return "cannot give its copy the folder's date";
    case outcome::failed_output_folder: return "is the output folder; not walked";
    case outcome::failed_walked_moved: return "not reached: the folder walked above it was moved or replaced";
    case outcome::failed_too_long: return "name too long";
    case outcome::failed_names_memory: return "not enough memory for the names in this folder";
    }
    return "";
}

outcome copied_as(outcome skipped)
{
    switch (skipped) {
    case outcome::skipped_empty: return outcome::copied_empty;
    case outcome::skipped_utf8: return outcome::copied_utf8;
    case outcome::skipped_windows: return outcome::copied_windows;
    case outcome::skipped_utf16: return outcome::copied_utf16;
    case outcome::skipped_binary: return outcome::copied_binary;
    default: return skipped;
    }
}

bool has_system_reason(outcome what)
{
    return is_failure(what) && what != outcome::failed_not_file && what != outcome::failed_changed &&
           what != outcome::failed_written_this_run && what != outcome::failed_own_input &&
           what != outcome::failed_folder_without_r && what != outcome::failed_too_long &&
           what != outcome::failed_names_memory && what != outcome::failed_output_folder &&
           what != outcome::failed_walked_moved;
}

outcome note_for_kind(platform::entry_kind kind)
{
    switch (kind) {
    case platform::entry_kind::link: return outcome::skipped_link;
    case platform::entry_kind::device: return outcome::skipped_device;
    case platform::entry_kind::fifo: return outcome::skipped_fifo;
    case platform::entry_kind::socket: return outcome::skipped_socket;
    default: return outcome::failed_not_file;
    }
}
