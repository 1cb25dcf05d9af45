// The operands of gscour-files: each path given, converted, walked or told, and with -o the checks made before
// anything is written and the output folder.
#include "operands.h"

#include "folder_walk.h"
#include "job_ring.h"
#include "message_line.h"
#include "path.h"

using platform::entry_kind;
using platform::error;
using platform::file_status;
using platform::path_char;

namespace {

// The names of one operand: as given, the file read, the name that its converted copy takes and the last part of
// the name given; for a folder given, as walked and, with -o, the folder that it goes into.
struct operand_names {
    path shown, source, target, part, walked, mirrored;
};

operand_names names;

// What the check of the operands of a run with -o keeps from one operand to the next.
struct operand_check {
    const settings& chosen;
    bool refused;
};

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

// Refuses the operand given when the output folder lies inside it and it is walked, or when its output would be
// itself.
void check_operand(void* context, const path_char* given)
{
    operand_check& check = *static_cast<operand_check*>(context);
    const settings& chosen = check.chosen;
    error failure;
    file_status input;
    if (check.refused || !platform::inspect(given, true, input, failure) || input.kind == entry_kind::missing)
        return;  // told when its turn comes
    if (input.kind == entry_kind::folder && chosen.recursive && lies_inside(chosen.output_folder, input.identity)) {
        refuse(chosen.output_folder, ": lies inside ", given, ", which is walked");
        check.refused = true;
        return;
    }
    last_part(given, names.part);
    names.target.set(chosen.output_folder);
    if (names.part.length > 0 && !names.target.join(names.part.units))
        return;
    file_status existing;
    if (platform::inspect(names.target.units, true, existing, failure) && existing.kind != entry_kind::missing &&
        existing.identity == input.identity) {
        refuse(given, ": would be its own output ", names.target.units, "");
        check.refused = true;
    }
}

// Takes the operand given: a file handed out to be converted, a folder walked with -r, anything else told; with
// run.counting only counted.
void take_operand(void* context, const path_char* given)
{
    run_context& run = *static_cast<run_context*>(context);
    const settings& chosen = run.chosen;
    const bool counting = run.counting;
    error failure;
    if (!names.shown.set(given)) {
        tell_in_order(given, outcome::failed_too_long);
        return;
    }
    file_status status;
    if (!platform::inspect(given, chosen.output_given, status, failure)) {
        if (!counting)
            tell_in_order(given, outcome::failed_open, failure);
        return;
    }
    names.source.set(given);
    if (status.kind == entry_kind::link) {
        // In place, the file that a link names is converted where it is, and the link stays.
        if (!platform::resolve_link(given, names.source.units, failure) ||
            !platform::inspect(names.source.units, false, status, failure)) {
            if (!counting)
                tell_in_order(given, outcome::failed_open, failure);
            return;
        }
        names.source.length = path_length(names.source.units);
    }
    if (chosen.in_place) {
        names.target.set(names.source.units);
    } else {
        last_part(given, names.part);
        names.target.set(chosen.output_folder);
        if (names.part.length > 0 && !names.target.join(names.part.units)) {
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
        names.walked.set(names.shown.units);
        names.mirrored.set(names.target.units);
        if (!platform::walk_inside(names.walked.units, failure)) {
            if (!counting)
                tell_in_order(given, outcome::failed_list, failure);
            return;
        }
        if (!counting && !chosen.in_place && names.part.length > 0 &&
            !platform::make_folder(names.mirrored.units, names.walked.units, failure)) {
            tell_in_order(given, outcome::failed_make_folder, failure);
            return;
        }
        walk_folder(run, names.walked, names.mirrored);
        return;
    }
    if (counting) {
        if (status.kind == entry_kind::file) {
            ++run.told.progress.files_found;
            run.told.progress.bytes_found += status.bytes;
        }
        return;
    }
    if (status.kind != entry_kind::file && status.kind != entry_kind::missing) {
        tell_in_order(given, note_for_kind(status.kind));
        return;
    }
    convert_later(names.shown, names.source, names.target, true);
}

}  // namespace

bool outputs_are_safe(const settings& chosen, int argument_count, const path_char* const* arguments)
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
    operand_check check{chosen, false};
    settings seen;
    size operands = 0;
    parse_arguments(argument_count, arguments, seen, check_operand, &check, operands);
    return !check.refused;
}

bool make_output_folder(const path_char* output_folder)
{
    path making;
    making.set(output_folder);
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

void take_operands(run_context& run, int argument_count, const path_char* const* arguments)
{
    settings seen;
    size operands = 0;
    parse_arguments(argument_count, arguments, seen, take_operand, &run, operands);
}
