// The operands of gscour-files: each path given, converted, walked or told, and with -o the checks made before
// anything is written and the output folder.
#include "operands.h"

#include "folder_walk.h"
#include "held_folders.h"
#include "job_ring.h"
#include "message_line.h"
#include "path.h"

using platform::entry_kind;
using platform::error;
using platform::file_status;
using platform::path_char;

namespace {

// The names of one operand: as given and shown; the file that a link given names; the last part of the name
// given, which its copy takes; and the name that it has in the folder it is reached from.
struct operand_names {
    path shown, resolved, part, name;
};

operand_names operand;

// A folder walked, as given and by identity: a later operand below it is reached from it as the walk reaches its
// entries, never through a link, and only while it is still the folder walked.
struct walked_root {
    const path_char* given;
    size length;
    platform::file_identity identity;
};

walked_root* walked_roots = nullptr;
size roots_walked = 0;
size roots_room = 0;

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

// The folder out, or the nearest folder above it that exists, into climb; false when none can be seen.
bool nearest_existing(const path_char* out, path& climb, file_status& status)
{
    if (!climb.set(out))
        return false;
    error failure;
    const platform::folder here = platform::working_folder();
    // Parts that do not exist yet are taken off, back to one that does ("." for a relative path).
    while (platform::inspect(here, climb.units, true, status, failure) && status.kind == entry_kind::missing) {
        size end = climb.length;
        while (end > 0 && path::is_separator(climb.units[end - 1]))
            --end;
        while (end > 0 && !path::is_separator(climb.units[end - 1]))
            --end;
        if (end == 0) {
            const path_char dot[] = {'.', 0};
            climb.set(dot);
        } else {
            climb.cut(end);
        }
    }
    return status.kind == entry_kind::folder;
}

// Whether the folder at climb lies inside the folder whose identity is given (or is that folder), by its parents
// followed up to the root.
bool climbs_into(path& climb, const platform::file_identity& folder)
{
    const path_char up[] = {'.', '.', 0};
    platform::file_identity previous{};
    bool first = true;
    error failure;
    file_status status;
    while (platform::inspect(platform::working_folder(), climb.units, true, status, failure) &&
           status.kind == entry_kind::folder) {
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

// The search of a tree for the output folder, which a bind mount or another path may lead into from outside.
struct output_search {
    platform::file_identity output;
    platform::folder at;
    bool found;
};

// Looks for the output folder in the entry name of search.at, and below it where it is a folder; false, which
// stops the listing, once it is found.
bool search_entry(void* context, const path_char* name, entry_kind kind)
{
    output_search& search = *static_cast<output_search*>(context);
    error ignored;
    file_status status;
    output_search deeper{search.output, platform::no_folder, false};
    if (kind != entry_kind::folder || !platform::open_folder(search.at, name, false, deeper.at, status, ignored))
        return true;
    search.found = status.identity == search.output ||
                   (platform::list_folder(deeper.at, search_entry, &deeper, ignored) && deeper.found);
    platform::close_folder(deeper.at);
    return !search.found;
}

// Whether the folder given, or a folder anywhere below it, is the output folder.
bool holds_output(const path_char* given, const platform::file_identity& output)
{
    error ignored;
    file_status status;
    output_search search{output, platform::no_folder, false};
    if (!platform::open_folder(platform::working_folder(), given, true, search.at, status, ignored))
        return false;
    search.found =
        status.identity == output || (platform::list_folder(search.at, search_entry, &search, ignored) && search.found);
    platform::close_folder(search.at);
    return search.found;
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

// Whether the operand given is refused, after telling why: when the output folder lies inside it and it is
// walked, or when its output would be itself.
bool refuses_output(const settings& chosen, const path_char* given)
{
    const platform::folder here = platform::working_folder();
    error failure;
    file_status input;
    if (!platform::inspect(here, given, true, input, failure) || input.kind == entry_kind::missing)
        return false;  // told when its turn comes
    if (input.kind == entry_kind::folder && chosen.recursive) {
        path climb;
        file_status out;
        if (nearest_existing(chosen.output_folder, climb, out) &&
            (climbs_into(climb, input.identity) || holds_output(given, out.identity))) {
            refuse(chosen.output_folder, ": lies inside ", given, ", which is walked");
            return true;
        }
        return false;
    }
    // Devices share identities that files do not have; they are told when their turn comes.
    if (input.kind != entry_kind::file)
        return false;
    last_part(given, operand.part);
    path target;
    target.set(chosen.output_folder);
    if (operand.part.length > 0 && !target.join(operand.part.units))
        return false;
    file_status existing;
    if (platform::inspect(here, target.units, true, existing, failure) && existing.identity == input.identity) {
        refuse(given, ": would be its own output ", target.units, "");
        return true;
    }
    return false;
}

// Whether the path of length units lies below the folder walked as root (not the root itself), with no part
// that climbs back up.
bool lies_below(const walked_root& root, const path_char* path, size length)
{
    if (root.length >= length)
        return false;
    for (size i = 0; i < root.length; ++i)
        if (root.given[i] != path[i])
            return false;
    if (!path::is_separator(path[root.length]) && !(root.length > 0 && path::is_separator(root.given[root.length - 1])))
        return false;
    for (size at = root.length; at < length; ++at)
        if (path[at] == '.' && path[at + 1] == '.' && path::is_separator(path[at - 1]) &&
            (at + 2 == length || path::is_separator(path[at + 2])))
            return false;
    return true;
}

// Remembers the folder given, walked, for the operands after it.
void remember_root(const path_char* given, const platform::file_identity& identity)
{
    if (roots_walked == roots_room) {
        const size room = roots_room == 0 ? 16 : 2 * roots_room;
        void* more = platform::more_memory(walked_roots, room * sizeof(walked_root));
        if (more == nullptr)
            return;  // the operands below it are reached as they are named
        walked_roots = static_cast<walked_root*>(more);
        roots_room = room;
    }
    walked_roots[roots_walked++] = {given, path_length(given), identity};
}

// The nearest folder walked that given lies below, or null.
const walked_root* root_above(const path_char* given)
{
    const size length = path_length(given);
    const walked_root* nearest = nullptr;
    for (size i = 0; i < roots_walked; ++i)
        if (lies_below(walked_roots[i], given, length) &&
            (nearest == nullptr || walked_roots[i].length > nearest->length))
            nearest = &walked_roots[i];
    return nearest;
}

// Reaches the operand given, which lies below the folder walked as root, as the walk reaches what it holds: from
// that folder, one part at a time, never through a link. Gives the folder it lies in and its name there.
bool reach_below(const walked_root& root, const path_char* given, held_folder*& parent, path& name, outcome& why,
                 error& failure)
{
    platform::folder at;
    file_status status;
    why = outcome::failed_open;
    if (!platform::open_folder(platform::working_folder(), root.given, true, at, status, failure))
        return false;
    if (!(status.identity == root.identity)) {
        platform::close_folder(at);
        why = outcome::failed_walked_moved;
        return false;
    }
    size end = path_length(given);
    while (end > root.length && path::is_separator(given[end - 1]))
        --end;
    const path_char itself[] = {'.', 0};  // the folder walked, named again with separators after it
    name.set(itself);
    for (size start = root.length;;) {
        while (start < end && path::is_separator(given[start]))
            ++start;
        size stop = start;
        while (stop < end && !path::is_separator(given[stop]))
            ++stop;
        if (stop == start)
            break;
        name.set(given + start);
        name.cut(stop - start);
        if (stop == end)
            break;  // the last part, reached from the folder it lies in
        platform::folder inner;
        const bool opened = platform::open_folder(at, name.units, false, inner, status, failure);
        platform::close_folder(at);
        if (!opened)
            return false;
        at = inner;
        start = stop;
    }
    parent = hold_folder(at);
    return true;
}

// Reaches the operand given: stores its status, and the folder it is reached from and its name there (a folder, a
// device or the like by its whole path from the working folder). A link named is followed (in place to the file
// it names, which is then converted where it is); below a folder walked, nothing is.
bool reach_operand(const run_context& run, const path_char* given, held_folder*& parent, path& name,
                   file_status& status, bool& below, outcome& why, error& failure)
{
    const platform::folder here = platform::working_folder();
    const walked_root* root = root_above(given);
    below = root != nullptr;
    if (below) {
        if (!reach_below(*root, given, parent, name, why, failure))
            return false;
        if (platform::inspect(parent->opened, name.units, false, status, failure))
            return true;
        let_go(parent);
        return false;
    }
    why = outcome::failed_open;
    if (!platform::inspect(here, given, run.chosen.output_given, status, failure))
        return false;
    const path_char* reached = given;
    if (status.kind == entry_kind::link) {
        if (!platform::resolve_link(given, operand.resolved.units, failure) ||
            !platform::inspect(here, operand.resolved.units, false, status, failure))
            return false;
        reached = operand.resolved.units;
    }
    // A file, or a name of none yet, is reached through its own folder, where its temporary file goes.
    if (status.kind != entry_kind::file && status.kind != entry_kind::missing) {
        why = outcome::failed_too_long;
        if (!name.set(reached))
            return false;
        parent = hold_folder(here);
        return true;
    }
    platform::folder opened;
    if (!platform::open_parent(reached, opened, name.units, failure))
        return false;
    name.length = path_length(name.units);
    parent = hold_folder(opened);
    return true;
}

// Walks the folder name of parent, given as given (below says it lies below a folder walked), with -o into its
// copy in the output folder.
void walk_operand(run_context& run, held_folder* parent, const path_char* name, bool below, const path_char* given)
{
    const settings& chosen = run.chosen;
    error failure;
    platform::folder opened;
    file_status status;
    if (!platform::open_folder(parent->opened, name, !below, opened, status, failure)) {
        if (!run.counting)
            tell_in_order(given, outcome::failed_list, failure);
        return;
    }
    remember_root(given, status.identity);
    held_folder* walked = hold_folder(opened);
    held_folder* mirrored = nullptr;
    if (!run.counting && !chosen.in_place && !chosen.dry_run) {
        last_part(given, operand.part);
        platform::folder made;
        if (operand.part.length == 0) {
            mirrored = run.output;
            share_folder(mirrored);
        } else if (platform::make_folder(run.output->opened, operand.part.units, &status, made, failure)) {
            mirrored = hold_folder(made);
        } else {
            let_go(walked);
            tell_in_order(given, outcome::failed_make_folder, failure);
            return;
        }
    }
    walk_folder(run, walked, operand.shown, path_hash{}, mirrored);
    // The output folder itself, which holds the contents of ".", is the user's: only the folders made are dated.
    if (mirrored != nullptr && mirrored != run.output)
        date_folder_later(given, mirrored, status);
    let_go(walked);
    let_go(mirrored);
}

// Takes the operand given: a file handed out to be converted, a folder walked with -r, anything else told; with
// run.counting only counted.
void take_operand(run_context& run, const path_char* given)
{
    const settings& chosen = run.chosen;
    const bool counting = run.counting;
    if (!operand.shown.set(given)) {
        if (!counting)
            tell_in_order(given, outcome::failed_too_long);
        return;
    }
    held_folder* parent = nullptr;
    file_status status;
    bool below = false;
    outcome why = outcome::failed_open;
    error failure;
    if (!reach_operand(run, given, parent, operand.name, status, below, why, failure)) {
        if (!counting)
            tell_in_order(given, why, failure);
        return;
    }
    // Every run walks a folder given; anything else given is its name's part's, the name that its copy takes.
    last_part(given, operand.part);
    if (status.kind != entry_kind::folder && !falls_in(with_name(path_hash{}, operand.part.units), chosen.part)) {
        let_go(parent);
        return;
    }
    if (status.kind == entry_kind::folder) {
        if (chosen.recursive)
            walk_operand(run, parent, operand.name.units, below, given);
        else if (!counting)
            tell_in_order(given, outcome::failed_folder_without_r);
    } else if (counting) {
        if (status.kind == entry_kind::file) {
            ++run.told.progress.files_found;
            run.told.progress.bytes_found += status.bytes;
        }
    } else if (status.kind != entry_kind::file && status.kind != entry_kind::missing) {
        tell_in_order(given, note_for_kind(status.kind));
    } else if (chosen.in_place) {
        convert_later(operand.shown, parent, operand.name.units, parent, operand.name.units, !below);
    } else {
        convert_later(operand.shown, parent, operand.name.units, run.output, operand.part.units, !below);
    }
    let_go(parent);
}

}  // namespace

bool outputs_are_safe(const settings& chosen, const operand_list& operands)
{
    error failure;
    file_status out;
    if (!platform::inspect(platform::working_folder(), chosen.output_folder, true, out, failure)) {
        tell_in_order(chosen.output_folder, outcome::failed_open, failure);
        return false;
    }
    if (out.kind != entry_kind::folder && out.kind != entry_kind::missing) {
        refuse(chosen.output_folder, ": not a folder", nullptr, "");
        return false;
    }
    for (size at = 0; at < operands.count; ++at)
        if (refuses_output(chosen, operands.given[at]))
            return false;
    return true;
}

held_folder* open_output_folder(const path_char* output_folder, platform::file_identity& identity)
{
    path making;
    making.set(output_folder);
    error failure;
    platform::folder opened;
    file_status status;
    const platform::folder here = platform::working_folder();
    for (size end = 1; end <= making.length; ++end) {
        if ((end < making.length && !path::is_separator(making.units[end])) ||
            path::is_separator(making.units[end - 1]))
            continue;
        const path_char kept = making.units[end];
        making.units[end] = 0;
        const bool exists =
            platform::inspect(here, making.units, true, status, failure) && status.kind == entry_kind::folder;
        if (!exists) {
            if (!platform::make_folder(here, making.units, nullptr, opened, failure)) {
                tell_in_order(making.units, outcome::failed_make_folder, failure);
                return nullptr;
            }
            platform::close_folder(opened);
        }
        making.units[end] = kept;
    }
    if (!platform::open_folder(here, output_folder, true, opened, status, failure)) {
        tell_in_order(output_folder, outcome::failed_make_folder, failure);
        return nullptr;
    }
    identity = status.identity;
    return hold_folder(opened);
}

void find_output_folder(const settings& chosen, platform::file_identity& identity)
{
    error ignored;
    file_status status;
    if (chosen.output_given &&
        platform::inspect(platform::working_folder(), chosen.output_folder, true, status, ignored) &&
        status.kind == entry_kind::folder)
        identity = status.identity;
}

void take_operands(run_context& run, const operand_list& operands)
{
    roots_walked = 0;
    for (size at = 0; at < operands.count; ++at)
        take_operand(run, operands.given[at]);
}
