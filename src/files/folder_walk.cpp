// The walk: each folder's names read whole, sorted, then taken one by one, a folder in it walked at once.
#include "folder_walk.h"

#include "job_ring.h"
#include "message_line.h"

using platform::entry_kind;
using platform::error;
using platform::file_status;
using platform::path_char;

namespace {

// The names of the folders being walked, each folder's after its parent's: each name is its kind, then its units
// and a NUL, found from where it starts. Both lists grow as names come, doubling, and are kept for the next folder,
// so that the memory is that of the largest folder with those above it.
struct name_stack {
    path_char* units = nullptr;
    size units_used = 0;
    size units_room = 0;
    size* starts = nullptr;
    size names_used = 0;
    size names_room = 0;
    bool overflowed = false;

    // The kind and the name held at start.
    entry_kind kind_at(size start) const { return static_cast<entry_kind>(units[start]); }
    const path_char* name_at(size start) const { return units + start + 1; }
};

// Makes room in list (of room items, used of them taken) for wanted more, doubling it; false when there is no
// memory for it.
template <typename item>
bool make_room(item*& list, size& room, size used, size wanted)
{
    if (used + wanted <= room)
        return true;
    size more = room == 0 ? 4096 : 2 * room;
    while (more < used + wanted)
        more *= 2;
    void* grown = platform::more_memory(list, more * sizeof(item));
    if (grown == nullptr)
        return false;
    list = static_cast<item*>(grown);
    room = more;
    return true;
}

name_stack names;
path scratch;  // a name too long to join, as far as it goes

// Adds a name that list_folder gives to the name_stack context; false, to stop the listing, when no memory is left.
bool take_name(void* context, const path_char* name, entry_kind kind)
{
    name_stack& held = *static_cast<name_stack*>(context);
    const size length = path_length(name);
    if (!make_room(held.starts, held.names_room, held.names_used, 1) ||
        !make_room(held.units, held.units_room, held.units_used, length + 2)) {
        held.overflowed = true;
        return false;
    }
    held.starts[held.names_used++] = held.units_used;
    held.units[held.units_used++] = static_cast<path_char>(kind);
    for (size i = 0; i <= length; ++i)
        held.units[held.units_used++] = name[i];
    return true;
}

// Whether the name held at a comes before the one at b, unit by unit as unsigned numbers.
bool name_before(size a, size b)
{
    const path_char* x = names.name_at(a);
    const path_char* y = names.name_at(b);
    while (*x != 0 && *x == *y) {
        ++x;
        ++y;
    }
    const auto unit = [](path_char c) { return static_cast<unsigned long>(c) & (sizeof c == 1 ? 0xFFu : ~0ul); };
    return unit(*x) < unit(*y);
}

// Sorts the starts of names held, starts[0, count), by name (heapsort: in place, and never slow).
void sort_names(size* starts, size count)
{
    const auto sift = [starts](size root, size end) {
        for (;;) {
            size child = 2 * root + 1;
            if (child >= end)
                return;
            if (child + 1 < end && name_before(starts[child], starts[child + 1]))
                ++child;
            if (!name_before(starts[root], starts[child]))
                return;
            const size swap = starts[root];
            starts[root] = starts[child];
            starts[child] = swap;
            root = child;
        }
    };
    for (size start = count / 2; start-- > 0;)
        sift(start, count);
    for (size end = count; end-- > 1;) {
        const size swap = starts[0];
        starts[0] = starts[end];
        starts[end] = swap;
        sift(0, end);
    }
}

// Whether name is one that create_temporary gives: such a file is a converted text, whole or not, of another.
bool is_temporary_name(const path_char* name)
{
    for (const char* prefix = platform::temporary_prefix; *prefix != '\0'; ++prefix, ++name)
        if (*name != static_cast<path_char>(*prefix))
            return false;
    return true;
}

// Whether name is that of a backup that --backup makes, of suffix: longer than the suffix, and ending in it.
bool is_backup_name(const path_char* name, const path_char* suffix)
{
    if (suffix == nullptr)
        return false;
    const size length = path_length(name);
    const size ending = path_length(suffix);
    if (length <= ending)
        return false;
    for (size i = 0; i < ending; ++i)
        if (name[length - ending + i] != suffix[i])
            return false;
    return true;
}

// Whether the entry name of a folder walked, not a folder, is the run of part's to convert or tell: a temporary file
// tagged by a run of a part of as many is that run's, any other entry the part's that its path falls in.
bool in_this_part(const tree_part& part, const path_char* name, bool temporary, const path_hash& path)
{
    tree_part maker;
    if (temporary && tagged_part(name + sizeof platform::temporary_prefix - 1, maker) && maker.count == part.count)
        return maker.number == part.number;
    return falls_in(path, part);
}

// Walks the folder name of walked, shown as shown and hashed as below, mirrored into a folder of that name in
// mirrored where there is one; while counting, tells nothing.
void walk_inner_folder(run_context& run, held_folder* walked, const path_char* name, path& shown,
                       const path_hash& below, held_folder* mirrored)
{
    const auto tell = [&run, &shown](outcome result, const error& failure) {
        if (!run.counting)
            tell_in_order(shown.units, result, failure);
    };
    error failure;
    platform::folder opened;
    file_status status;
    if (!platform::open_folder(walked->opened, name, false, opened, status, failure)) {
        tell(outcome::failed_list, failure);
        return;
    }
    if (run.chosen.output_given && status.identity == run.output_identity) {
        platform::close_folder(opened);
        tell(outcome::failed_output_folder, failure);
        return;
    }
    held_folder* inner = hold_folder(opened);
    held_folder* inner_mirror = nullptr;
    if (mirrored != nullptr) {
        platform::folder made;
        if (!platform::make_folder(mirrored->opened, name, &status, made, failure)) {
            let_go(inner);
            tell(outcome::failed_make_folder, failure);
            return;
        }
        inner_mirror = hold_folder(made);
    }
    walk_folder(run, inner, shown, below, inner_mirror);
    if (inner_mirror != nullptr)
        date_folder_later(shown.units, inner_mirror, status);
    let_go(inner);
    let_go(inner_mirror);
}

}  // namespace

void walk_folder(run_context& run, held_folder* walked, path& shown, const path_hash& below, held_folder* mirrored)
{
    const settings& chosen = run.chosen;
    const bool counting = run.counting;
    const size first = names.names_used;
    const size store_mark = names.units_used;
    error failure;
    names.overflowed = false;
    if (!platform::list_folder(walked->opened, take_name, &names, failure)) {
        names.names_used = first;
        names.units_used = store_mark;
        if (!counting)
            tell_in_order(shown.units, outcome::failed_list, failure);
        return;
    }
    if (names.overflowed) {
        names.names_used = first;
        names.units_used = store_mark;
        if (!counting)
            tell_in_order(shown.units, outcome::failed_names_memory);
        return;
    }
    const size last = names.names_used;
    sort_names(names.starts + first, last - first);
    for (size at = first; at < last; ++at) {
        const entry_kind kind = names.kind_at(names.starts[at]);
        const path_char* name = names.name_at(names.starts[at]);
        const path_hash entry = with_name(below, name);
        const bool temporary = kind == entry_kind::file && is_temporary_name(name);
        if (kind != entry_kind::folder && !in_this_part(chosen.part, name, temporary, entry))
            continue;
        const size shown_kept = shown.length;
        if (!shown.join(name)) {
            if (!counting) {
                scratch.set(shown.units);
                scratch.join(name);
                tell_in_order(scratch.units, outcome::failed_too_long);
            }
        } else if (kind == entry_kind::folder) {
            walk_inner_folder(run, walked, name, shown, entry, counting ? nullptr : mirrored);
        } else if (temporary) {
            if (!counting)
                tell_in_order(shown.units, outcome::skipped_temporary);
        } else if (kind == entry_kind::file && is_backup_name(name, chosen.backup_suffix)) {
            // A second run keeps the backups of the first as they are.
            if (!counting)
                tell_in_order(shown.units, outcome::skipped_backup);
        } else if (kind == entry_kind::file) {
            if (counting) {
                file_status status;
                ++run.told.progress.files_found;
                if (platform::inspect(walked->opened, name, false, status, failure))
                    run.told.progress.bytes_found += status.bytes;
            } else {
                convert_later(shown, walked, name, chosen.in_place ? walked : mirrored, name, false);
            }
        } else if (!counting) {
            tell_in_order(shown.units, note_for_kind(kind));
        }
        shown.cut(shown_kept);
    }
    names.names_used = first;
    names.units_used = store_mark;
}
