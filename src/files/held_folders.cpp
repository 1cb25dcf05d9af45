// The folders held: a table of fixed size with a list of its free places.
#include "held_folders.h"

#include "job_ring.h"
#include "linked_outputs.h"

namespace {

// Two for each level of the deepest walk (the folder walked and, with -o, its copy), whose levels each take two
// units of the path shown at least; two for each job out at once, whose folders the walk may have left; one for
// each output kept for the other names of its source; and the output folder and an operand's folders.
constexpr size most_held = platform::path_capacity + 2 * jobs_in_ring + most_linked_outputs + 8;

held_folder held[most_held];
held_folder* free_places[most_held];
size free_count = 0;
size never_used = 0;  // the places from here on were never taken

}  // namespace

held_folder* hold_folder(platform::folder opened)
{
    held_folder* place = free_count > 0 ? free_places[--free_count] : &held[never_used++];
    static size holds = 0;
    place->opened = opened;
    place->users = 1;
    place->generation = ++holds;
    place->takes_permissions = 0;
    place->folds_names = 0;
    return place;
}

void share_folder(held_folder* which)
{
    if (which != nullptr)
        ++which->users;
}

void let_go(held_folder* which)
{
    if (which == nullptr || --which->users > 0)
        return;
    platform::close_folder(which->opened);
    which->opened = platform::no_folder;
    free_places[free_count++] = which;
}
