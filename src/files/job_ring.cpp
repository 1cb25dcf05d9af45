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
size prepared = 0;        // jobs filled by the walk, counted from the start
size filled = 0;          // jobs given out to the threads, in groups
size taken = 0;           // the next job a thread looks at
size retired = 0;         // jobs finished and told
bool walk_over = false;
// Who waits for which signal: the walk for a run of the oldest jobs to be done, an idle thread for a job to wait; each
// new job wakes one idle thread, and a signal goes out only when one of them has reason to wake.
constexpr size oldest_done = 0;
constexpr size job_waiting = 1;
static_assert(job_waiting < platform::signal_count, "the ring's signals are the platform's");
bool walk_waits = false;
size idle_threads = 0;

// The originals replaced in place, still open, which the threads close one with each job they take: freeing a file
// replaced is the file system's slowest step, and the walk's thread would take it once for each file.
platform::handle originals[2 * slot_count];
size originals_open = 0;

// Closes an original that a job kept open.
void close_original(platform::handle original)
{
    error ignored;
    platform::close_file(original, ignored);
}

// Takes the original that work kept open, where there is one, for the threads to close; closes it at once where
// there are none, or no room (under the lock where there are threads).
void keep_original(job& work)
{
    if (work.original == platform::no_handle)
        return;
    if (threads > 0 && originals_open < sizeof originals / sizeof *originals)
        originals[originals_open++] = work.original;
    else
        close_original(work.original);
    work.original = platform::no_handle;
}

// How many of the oldest jobs are done, one after the other, counted up to most.
size done_in_a_row(size most = slot_count)
{
    size count = 0;
    while (count < most && retired + count < filled && slots[(retired + count) % slot_count].state == slot_state::done)
        ++count;
    return count;
}

// Whether the walk, waiting for the oldest job, has reason to wake (under the lock): the oldest is done, and with it
// a run of wake_run jobs, or every job out, or a thread has nothing to take. Once true it stays so while the walk
// waits, as only the walk hands out jobs and takes them back.
bool walk_may_go()
{
    constexpr size wake_run = 32;
    const size count = done_in_a_row(wake_run);
    return count > 0 && (idle_threads > 0 || count == wake_run || retired + count == filled);
}

// Finishes the oldest jobs that are done, waiting for them while more than keep_out jobs are out. The jobs done in
// a row are taken under one lock and freed under another, and finished between the two.
void retire_done(size keep_out)
{
    for (;;) {
        if (retired == filled)
            return;
        size ready = 0;
        if (threads > 0) {
            platform::lock();
            while (!walk_may_go() && filled - retired > keep_out) {
                walk_waits = true;
                platform::wait_for_signal(oldest_done);
                walk_waits = false;
            }
            ready = done_in_a_row();
            platform::unlock();
        } else {
            ready = done_in_a_row();  // none while the first file is held for the threads
        }
        if (ready == 0)
            return;
        file_job* batch[slot_count];
        for (size at = 0; at < ready; ++at)
            batch[at] = &slots[(retired + at) % slot_count];
        flush_together(batch, ready, run->chosen);
        put_together(batch, ready, run->chosen);
        for (size at = retired; at < retired + ready; ++at)
            finish_file(slots[at % slot_count], *run);
        if (threads > 0)
            platform::lock();
        for (size at = retired; at < retired + ready; ++at) {
            keep_original(slots[at % slot_count]);
            slots[at % slot_count].state = slot_state::free;
        }
        retired += ready;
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
            if (walk_waits && walk_may_go())
                platform::signal_one(oldest_done);
            platform::wait_for_signal(job_waiting);
            --idle_threads;
            continue;
        }
        job& work = slots[taken++ % slot_count];
        work.state = slot_state::working;
        const platform::handle original = originals_open > 0 ? originals[--originals_open] : platform::no_handle;
        platform::unlock();
        if (original != platform::no_handle)
            close_original(original);
        work.result = convert_file(work, run->chosen, input_blocks[index], conversion_rooms_of[index]);
        platform::lock();
        work.state = slot_state::done;
        if (walk_waits && walk_may_go())
            platform::signal_one(oldest_done);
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

// Gives the jobs filled since the last group to the threads, under one lock, waking an idle thread for each file.
void give_out_group()
{
    if (prepared == filled)
        return;
    platform::lock();
    size files = 0;
    for (; filled < prepared; ++filled) {
        job& work = slots[filled % slot_count];
        work.state = work.convert ? slot_state::waiting : slot_state::done;
        files += work.convert ? 1 : 0;
    }
    for (size woken = 0; woken < files && woken < idle_threads; ++woken)
        platform::signal_one(job_waiting);
    platform::unlock();
}

// The next free job, in the order of the walk. The oldest are finished only when the ring is full, many at once.
job& next_job()
{
    if (prepared - retired == slot_count) {
        if (held != nullptr)
            convert_held();
        give_out_group();
        retire_done(slot_count - 1);
    }
    job& work = slots[prepared % slot_count];
    work.convert = false;
    work.follow_link = false;
    work.placed = false;
    work.date_folder = false;
    work.result = outcome::converted;
    work.failure = error{};
    work.before = file_status{};
    return work;
}

// Gives out the job filled last: converted at once without threads, else held or put where the threads find it in
// the next group of group_size, the threads started at the second file to convert.
void hand_out(job& work)
{
    constexpr size group_size = 16;
    ++prepared;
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
    } else if (prepared - filled == group_size) {
        give_out_group();
    }
}

}  // namespace

void start_jobs(run_context& of, size wanted)
{
    run = &of;
    start_conversions(of);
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
    give_out_group();
    if (threads > 0) {
        platform::lock();
        walk_over = true;
        platform::signal_all(job_waiting);
        platform::unlock();
    }
    retire_done(0);
    if (threads > 0)
        platform::join_threads();
    for (; originals_open > 0; --originals_open)
        close_original(originals[originals_open - 1]);
}
