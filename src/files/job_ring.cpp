// The ring of jobs: slot_count jobs in a circle, each free, waiting for a thread, being converted or done; the walk
// fills them in order and has the oldest finished, the threads take the waiting ones. It only schedules: what a
// job does is file_conversion.cpp's.
#include "job_ring.h"

#include "file_conversion.h"

using platform::entry_kind;
using platform::error;
using platform::file_status;
using platform::path_char;

namespace {

enum class slot_state { free, waiting, working, done };

struct job : file_job {
    slot_state state = slot_state::free;
};

constexpr size slot_count = jobs_in_ring;

run_context* run = nullptr;
job slots[slot_count];

unsigned char input_blocks[platform::most_threads][input_block_size];
conversion_rooms conversion_rooms_of[platform::most_threads];

size threads = 0;         // 0: the walk converts each file itself
size threads_wanted = 0;  // started when a second file is handed out, so that a single file needs none
job* held = nullptr;      // the first file, until then
size filled = 0;          // jobs given out, counted from the start
size taken = 0;           // the next job a thread looks at
size retired = 0;         // jobs finished and told
bool walk_over = false;
// Who waits for the signal: the walk waits only for the oldest job, a thread only for a new one; a signal goes out
// only when one of them has reason to wake, as the signal wakes all.
bool walk_waits = false;
size idle_threads = 0;

// Finishes the oldest jobs that are done, waiting for the oldest while more than keep_out jobs are out.
void retire_done(size keep_out)
{
    for (;;) {
        if (retired == filled)
            return;
        job& oldest = slots[retired % slot_count];
        if (threads > 0) {
            platform::lock();
            while (oldest.state != slot_state::done && filled - retired > keep_out) {
                walk_waits = true;
                platform::wait_for_signal();
                walk_waits = false;
            }
            const bool done = oldest.state == slot_state::done;
            platform::unlock();
            if (!done)
                return;
        } else if (oldest.state != slot_state::done) {
            return;  // the file held for the threads
        }
        finish_file(oldest, *run);
        if (threads > 0)
            platform::lock();
        oldest.state = slot_state::free;
        ++retired;
        if (threads > 0)
            platform::unlock();
    }
}

// The loop of the thread index, with its own blocks: takes the oldest waiting job and converts it, until the walk
// is over and no job waits.
void work_loop(size index)
{
    platform::lock();
    for (;;) {
        if (taken < retired)
            taken = retired;
        while (taken < filled && slots[taken % slot_count].state != slot_state::waiting)
            ++taken;
        if (taken == filled) {
            if (walk_over)
                break;
            ++idle_threads;
            platform::wait_for_signal();
            --idle_threads;
            continue;
        }
        job& work = slots[taken++ % slot_count];
        work.state = slot_state::working;
        platform::unlock();
        work.result = convert_file(work, run->chosen, input_blocks[index], conversion_rooms_of[index]);
        platform::lock();
        work.state = slot_state::done;
        if (walk_waits && &work == &slots[retired % slot_count])
            platform::signal_all();
    }
    platform::unlock();
}

// Converts the file held for the threads on this thread: there was no second, or no room, or no thread.
void convert_held()
{
    held->result = convert_file(*held, run->chosen, input_blocks[0], conversion_rooms_of[0]);
    held->state = slot_state::done;
    held = nullptr;
}

// The next free job, in the order of the walk.
job& next_job()
{
    if (held != nullptr && filled - retired == slot_count)
        convert_held();
    retire_done(slot_count - 1);
    job& work = slots[filled % slot_count];
    work.convert = false;
    work.follow_link = false;
    work.placed = false;
    work.date_folder = false;
    work.result = outcome::converted;
    work.failure = error{};
    work.before = file_status{};
    return work;
}

// Gives out the job filled last: converted at once without threads, else held or put where the threads find it,
// the threads started at the second file to convert.
void hand_out(job& work)
{
    if (threads == 0 && work.convert && threads_wanted > 1) {
        if (held == nullptr) {
            held = &work;
            work.state = slot_state::waiting;
            ++filled;
            return;
        }
        threads = platform::start_threads(threads_wanted, work_loop);
        if (threads == 0) {
            threads_wanted = 1;
            convert_held();
        }
        held = nullptr;
    }
    if (threads == 0) {
        if (work.convert)
            work.result = convert_file(work, run->chosen, input_blocks[0], conversion_rooms_of[0]);
        work.state = slot_state::done;
        ++filled;
    } else {
        platform::lock();
        work.state = work.convert ? slot_state::waiting : slot_state::done;
        ++filled;
        if (work.convert && idle_threads > 0)
            platform::signal_all();
        platform::unlock();
    }
    retire_done(slot_count);
}

}  // namespace

void start_jobs(run_context& of, size wanted)
{
    run = &of;
    threads_wanted = wanted < platform::most_threads ? wanted : platform::most_threads;
}

void tell_in_order(const path_char* shown, outcome result, const error& failure)
{
    job& work = next_job();
    work.shown.set_shown(shown);
    work.result = result;
    work.failure = failure;
    hand_out(work);
}

void tell_in_order(const path_char* shown, outcome result) { tell_in_order(shown, result, error{}); }

void convert_later(const path& shown, held_folder* source_folder, const path_char* source_name,
                   held_folder* target_folder, const path_char* target_name, bool named)
{
    job& work = next_job();
    work.shown.set(shown.units);
    share_folder(source_folder);
    work.source_folder = source_folder;
    work.source_name.set(source_name);
    share_folder(target_folder);
    work.target_folder = target_folder;
    work.target_name.set(target_name);
    work.convert = true;
    work.follow_link = named;
    hand_out(work);
}

void date_folder_later(const path_char* shown, held_folder* folder, const file_status& original)
{
    job& work = next_job();
    work.shown.set_shown(shown);
    share_folder(folder);
    work.target_folder = folder;
    work.before = original;
    work.date_folder = true;
    hand_out(work);
}

void finish_jobs()
{
    if (held != nullptr)
        convert_held();
    if (threads > 0) {
        platform::lock();
        walk_over = true;
        platform::signal_all();
        platform::unlock();
    }
    retire_done(0);
    if (threads > 0)
        platform::join_threads();
}
