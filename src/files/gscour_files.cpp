// gscour-files's driver: the walk over files and folders, what is converted or skipped and why,
// the work shared among threads, what it tells and the exit status. Its command line is read by options.cpp, its
// messages built by message_line.cpp; everything the system does for it is behind platform.h.
#include "job_ring.h"
#include "message_line.h"
#include "outcome.h"
#include "path.h"
#include "telling.h"
#include "options.h"
#include "platform.h"

namespace {

using platform::entry_kind;
using platform::error;
using platform::file_status;
using platform::handle;
using platform::path_char;

run_context the_run;
settings& chosen = the_run.chosen;
teller& told = the_run.told;
bool& counting = the_run.counting;

// The last part of a path given on the command line, trailing separators aside; empty for ".", ".." and the
// root, whose contents go into the output folder itself.
void last_part(const path_char* given, path& part)
{
    size end = path_length(given);
    while (end > 0 && path::is_separator(given[end - 1]))
        --end;
    size start = end;
    while (start > 0 && !path::is_separator(given[start - 1]) && !(sizeof(path_char) > 1 && given[start - 1] == ':'))
        --start;
    part.cut(0);
    const size length = end - start;
    if (given[start] == '.' && (length == 1 || (length == 2 && given[start + 1] == '.')))
        return;
    for (size i = 0; i < length; ++i)
        part.units[i] = given[start + i];
    part.length = length;
    part.units[length] = 0;
}

// ---- The walk.

// The names of the folders being walked, each folder's after its parent's: its kind, then its name and a NUL.
constexpr size name_store_capacity = size(16) << 20;
constexpr size most_names = size(1) << 20;
path_char name_store[name_store_capacity];
size name_store_used = 0;
size name_starts[most_names];
size names_used = 0;
bool names_overflowed = false;

bool take_name(void*, const path_char* name, entry_kind kind)
{
    const size length = path_length(name);
    if (names_used == most_names || name_store_used + length + 2 > name_store_capacity) {
        names_overflowed = true;
        return false;
    }
    name_starts[names_used++] = name_store_used;
    name_store[name_store_used++] = static_cast<path_char>(kind);
    for (size i = 0; i <= length; ++i)
        name_store[name_store_used++] = name[i];
    return true;
}

bool name_before(size a, size b)
{
    const path_char* x = name_store + a + 1;
    const path_char* y = name_store + b + 1;
    while (*x != 0 && *x == *y) {
        ++x;
        ++y;
    }
    const auto unit = [](path_char c) { return static_cast<unsigned long>(c) & (sizeof c == 1 ? 0xFFu : ~0ul); };
    return unit(*x) < unit(*y);
}

// Sorts names[0, count) by name, unit by unit (heapsort: in place, and never slow).
void sort_names(size* names, size count)
{
    const auto sift = [names](size root, size end) {
        for (;;) {
            size child = 2 * root + 1;
            if (child >= end)
                return;
            if (child + 1 < end && name_before(names[child], names[child + 1]))
                ++child;
            if (!name_before(names[root], names[child]))
                return;
            const size swap = names[root];
            names[root] = names[child];
            names[child] = swap;
            root = child;
        }
    };
    for (size start = count / 2; start-- > 0;)
        sift(start, count);
    for (size end = count; end-- > 1;) {
        const size swap = names[0];
        names[0] = names[end];
        names[end] = swap;
        sift(0, end);
    }
}

path walked;    // the folder being walked, as the user named it
path mirrored;  // with -o, the folder that it goes into
path scratch;   // a name too long to join, as far as it goes

// Whether name is one that create_temporary gives: such a file is a converted text, whole or not, of another.
bool is_temporary_name(const path_char* name)
{
    for (const char* prefix = platform::temporary_prefix; *prefix != '\0'; ++prefix, ++name)
        if (*name != static_cast<path_char>(*prefix))
            return false;
    return true;
}

void walk_folder()
{
    const size first = names_used;
    const size store_mark = name_store_used;
    error failure;
    names_overflowed = false;
    if (!platform::list_folder(walked.units, take_name, nullptr, failure)) {
        names_used = first;
        name_store_used = store_mark;
        if (!counting)
            tell_in_order(walked.units, outcome::failed_list, failure);
        return;
    }
    if (names_overflowed) {
        names_used = first;
        name_store_used = store_mark;
        if (!counting)
            tell_in_order(walked.units, outcome::failed_too_many);
        return;
    }
    const size last = names_used;
    sort_names(name_starts + first, last - first);
    for (size at = first; at < last; ++at) {
        const auto kind = static_cast<entry_kind>(name_store[name_starts[at]]);
        const path_char* name = name_store + name_starts[at] + 1;
        const size walked_kept = walked.length;
        const size mirrored_kept = mirrored.length;
        if (!walked.join(name) || (!chosen.in_place && !mirrored.join(name))) {
            walked.cut(walked_kept);
            if (!counting) {
                scratch.set(walked.units);
                scratch.join(name);
                tell_in_order(scratch.units, outcome::failed_too_long);
            }
        } else if (kind == entry_kind::folder) {
            if (counting || chosen.in_place || platform::make_folder(mirrored.units, walked.units, failure))
                walk_folder();
            else
                tell_in_order(walked.units, outcome::failed_make_folder, failure);
        } else if (kind == entry_kind::file && is_temporary_name(name)) {
            if (!counting)
                tell_in_order(walked.units, outcome::skipped_temporary);
        } else if (kind == entry_kind::file) {
            if (counting) {
                file_status status;
                ++told.progress.files_found;
                if (platform::inspect(walked.units, false, status, failure))
                    told.progress.bytes_found += status.bytes;
            } else {
                convert_later(walked, walked, chosen.in_place ? walked : mirrored, false);
            }
        } else if (!counting) {
            tell_in_order(walked.units, note_for_kind(kind));
        }
        walked.cut(walked_kept);
        mirrored.cut(mirrored_kept);
    }
    names_used = first;
    name_store_used = store_mark;
}

// ---- The operands.

// The names of one operand: as given, the file read, the name that its converted copy takes.
path shown, source, target, part;

// Whether the folder out, or the nearest folder above it that exists, lies inside the folder whose identity is
// given (or is that folder): its parents are followed up to the root.
bool lies_inside(const path_char* out, const platform::file_identity& folder)
{
    path climb;
    if (!climb.set(out))
        return false;
    error failure;
    file_status status;
    // Parts that do not exist yet are taken off, back to one that does ("." for a relative path).
    while (platform::inspect(climb.units, true, status, failure) && status.kind == entry_kind::missing) {
        size end = climb.length;
        while (end > 0 && path::is_separator(climb.units[end - 1]))
            --end;
        while (end > 0 && !path::is_separator(climb.units[end - 1]))
            --end;
        if (end == 0) {
            const path_char here[] = {'.', 0};
            climb.set(here);
        } else {
            climb.cut(end);
        }
    }
    const path_char up[] = {'.', '.', 0};
    platform::file_identity previous{};
    bool first = true;
    while (platform::inspect(climb.units, true, status, failure) && status.kind == entry_kind::folder) {
        if (status.identity == folder)
            return true;
        if (!first && status.identity == previous)
            return false;  // the root is its own parent
        previous = status.identity;
        first = false;
        if (!climb.join(up))
            return false;
    }
    return false;
}

// Tells, before anything is written, why the run is refused: "gscour-files: NAME: words OTHER words2".
void refuse(const path_char* name, const char* words, const path_char* other, const char* words2)
{
    message_line line;
    line.add(program_name);
    line.add(": ");
    line.add_name(name);
    line.add(words);
    if (other != nullptr)
        line.add_name(other);
    line.add(words2);
    line.add("; nothing written\n");
    write_line(line);
}

bool outputs_refused = false;

// Refuses the operand given when the output folder lies inside it and it is walked, or when its output would be
// itself.
void check_operand(const path_char* given)
{
    error failure;
    file_status input;
    if (outputs_refused || !platform::inspect(given, true, input, failure) || input.kind == entry_kind::missing)
        return;  // told when its turn comes
    if (input.kind == entry_kind::folder && chosen.recursive && lies_inside(chosen.output_folder, input.identity)) {
        refuse(chosen.output_folder, ": lies inside ", given, ", which is walked");
        outputs_refused = true;
        return;
    }
    last_part(given, part);
    target.set(chosen.output_folder);
    if (part.length > 0 && !target.join(part.units))
        return;
    file_status existing;
    if (platform::inspect(target.units, true, existing, failure) && existing.kind != entry_kind::missing &&
        existing.identity == input.identity) {
        refuse(given, ": would be its own output ", target.units, "");
        outputs_refused = true;
    }
}

// Refuses, before anything is written, a run whose output folder is not a folder or lies inside a folder it
// walks, or where an output would be its own input; returns false after telling why.
bool outputs_are_safe(int argument_count, const path_char* const* arguments)
{
    error failure;
    file_status out;
    if (!platform::inspect(chosen.output_folder, true, out, failure)) {
        tell_in_order(chosen.output_folder, outcome::failed_open, failure);
        return false;
    }
    if (out.kind != entry_kind::folder && out.kind != entry_kind::missing) {
        refuse(chosen.output_folder, ": not a folder", nullptr, "");
        return false;
    }
    settings seen;
    size operands = 0;
    parse_arguments(argument_count, arguments, seen, check_operand, operands);
    return !outputs_refused;
}

// Makes the output folder and the folders above it that are missing.
bool make_output_folder()
{
    path making;
    making.set(chosen.output_folder);
    error failure;
    for (size end = 1; end <= making.length; ++end) {
        if (end < making.length && !path::is_separator(making.units[end]))
            continue;
        if (path::is_separator(making.units[end - 1]))
            continue;
        const path_char kept = making.units[end];
        making.units[end] = 0;
        file_status status;
        const bool exists = platform::inspect(making.units, true, status, failure) && status.kind == entry_kind::folder;
        if (!exists && !platform::make_folder(making.units, nullptr, failure)) {
            tell_in_order(making.units, outcome::failed_make_folder, failure);
            return false;
        }
        making.units[end] = kept;
    }
    return true;
}

void take_operand(const path_char* given)
{
    error failure;
    if (!shown.set(given)) {
        tell_in_order(given, outcome::failed_too_long);
        return;
    }
    file_status status;
    if (!platform::inspect(given, chosen.output_given, status, failure)) {
        if (!counting)
            tell_in_order(given, outcome::failed_open, failure);
        return;
    }
    source.set(given);
    if (status.kind == entry_kind::link) {
        // In place, the file that a link names is converted where it is, and the link stays.
        if (!platform::resolve_link(given, source.units, failure) ||
            !platform::inspect(source.units, false, status, failure)) {
            if (!counting)
                tell_in_order(given, outcome::failed_open, failure);
            return;
        }
        source.length = path_length(source.units);
    }
    if (chosen.in_place) {
        target.set(source.units);
    } else {
        last_part(given, part);
        target.set(chosen.output_folder);
        if (part.length > 0 && !target.join(part.units)) {
            if (!counting)
                tell_in_order(given, outcome::failed_too_long);
            return;
        }
    }
    if (status.kind == entry_kind::folder) {
        if (!chosen.recursive) {
            if (!counting)
                tell_in_order(given, outcome::failed_folder_without_r);
            return;
        }
        walked.set(shown.units);
        mirrored.set(target.units);
        if (!counting && !chosen.in_place && part.length > 0 &&
            !platform::make_folder(mirrored.units, walked.units, failure)) {
            tell_in_order(given, outcome::failed_make_folder, failure);
            return;
        }
        walk_folder();
        return;
    }
    if (counting) {
        if (status.kind == entry_kind::file) {
            ++told.progress.files_found;
            told.progress.bytes_found += status.bytes;
        }
        return;
    }
    if (status.kind != entry_kind::file && status.kind != entry_kind::missing) {
        tell_in_order(given, note_for_kind(status.kind));
        return;
    }
    convert_later(shown, source, target, true);
}

}  // namespace

int run_gscour_files(int argument_count, const path_char* const* arguments)
{
    size operands = 0;
    switch (parse_arguments(argument_count, arguments, chosen, nullptr, operands)) {
    case parse_result::usage_error: write_usage_hint(); return 1;
    case parse_result::help: return write_help();
    case parse_result::version: return write_version();
    case parse_result::run: break;
    }
    told.verbose = chosen.verbose;
    if (chosen.output_given && !outputs_are_safe(argument_count, arguments))
        return 2;

    told.progress.wanted = platform::error_is_terminal();
    if (told.progress.wanted) {
        counting = true;
        settings seen;
        parse_arguments(argument_count, arguments, seen, take_operand, operands);
        counting = false;
    }
    if (chosen.output_given && !make_output_folder())
        return 2;

    start_jobs(the_run, chosen.jobs > 0 ? chosen.jobs : platform::usable_processors());
    settings again;
    parse_arguments(argument_count, arguments, again, take_operand, operands);
    finish_jobs();
    told.progress.clear();
    return told.any_failed ? 2 : 0;
}
