// The life of one file: read, judged, converted into a temporary file beside its target, which then takes the
// target's place, and told.
#include "file_conversion.h"

#include "../text_kind.h"
#include "message_line.h"
#include "written_outputs.h"

using platform::entry_kind;
using platform::error;
using platform::file_status;
using platform::handle;

static_assert(input_block_size >= text_sample_bytes, "the first block holds the whole sample judged");

namespace {

// The outputs of the run, kept apart.
written_outputs written;

// Whether the file is still as it was: its kind, identity, size and change stamps.
bool same_version(const file_status& a, const file_status& b)
{
    return a.kind == b.kind && a.identity == b.identity && a.bytes == b.bytes && a.modified == b.modified &&
           a.changed == b.changed;
}

// Reads until the block holds want bytes or the file ends.
bool read_at_least(handle from, unsigned char* block, size want, size& got, error& failure)
{
    got = 0;
    while (got < want) {
        size more = 0;
        if (!platform::read_file(from, block + got, input_block_size - got, more, failure))
            return false;
        if (more == 0)
            break;
        got += more;
    }
    return true;
}

// Writes the converted text of the open file into a temporary file beside the target; returns the outcome with
// the temporary file closed and ready to take the target's place (converted) or already removed.
// The temporary file that the conversion writes, and why it could not.
struct converted_output {
    handle file;
    error& failure;
};

bool write_piece(void* context, const unsigned char* bytes, size count)
{
    auto* output = static_cast<converted_output*>(context);
    return platform::write_file(output->file, bytes, count, output->failure);
}

outcome write_converted(file_job& work, const settings& chosen, handle input, unsigned char* in,
                        conversion_rooms& rooms, size got)
{
    error ignored;
    handle output = platform::no_handle;
    const platform::folder into = work.target_folder->opened;
    if (!platform::create_temporary(into, work.temporary, output, work.failure))
        return outcome::failed_temporary;
    outcome result = outcome::converted;
    // Read no further than the size the file had when opened, so that one that grows all the time (a log)
    // still ends, and is then told to have changed.
    platform::file_size left = work.before.bytes > got ? work.before.bytes - got : 0;
    text_conversion conversion;
    conversion.choice = chosen.conversion;
    converted_output sink{output, work.failure};
    while (got > 0) {
        if (!convert_part(conversion, in, got, rooms, write_piece, &sink)) {
            result = outcome::failed_write;
            break;
        }
        const size want = left < input_block_size ? static_cast<size>(left) : input_block_size;
        if (want == 0)
            break;
        if (!platform::read_file(input, in, want, got, work.failure)) {
            result = outcome::failed_read;
            break;
        }
        left -= got;
    }
    if (result == outcome::converted && !finish_conversion(conversion, rooms, write_piece, &sink))
        result = outcome::failed_write;
    if (result == outcome::converted) {
        const platform::metadata_kept kept = !chosen.in_place            ? platform::metadata_kept::copy
                                             : chosen.allow_owner_change ? platform::metadata_kept::owner_may_change
                                                                         : platform::metadata_kept::in_place;
        switch (platform::copy_metadata(input, work.before, output, kept, work.failure)) {
        case platform::metadata_result::kept: break;
        case platform::metadata_result::owner_not_kept: result = outcome::failed_owner; break;
        case platform::metadata_result::failed: result = outcome::failed_metadata; break;
        }
    }
    if (result == outcome::converted && chosen.in_place && !platform::flush_file(output, work.failure))
        result = outcome::failed_flush;
    if (result == outcome::converted && !platform::identify(output, work.written, work.failure))
        result = outcome::failed_write;
    if (!platform::close_file(output, result == outcome::converted ? work.failure : ignored) &&
        result == outcome::converted)
        result = outcome::failed_write;
    if (result != outcome::converted)
        platform::remove_file(into, work.temporary, ignored);
    return result;
}

}  // namespace

outcome convert_file(file_job& work, const settings& chosen, unsigned char* in, conversion_rooms& rooms)
{
    handle input = platform::no_handle;
    if (!platform::open_input(work.source_folder->opened, work.source_name.units, work.follow_link, input, work.before,
                              work.failure))
        return outcome::failed_open;
    error ignored;
    outcome result = outcome::converted;
    size got = 0;
    if (work.before.kind != entry_kind::file)
        result = work.follow_link ? note_for_kind(work.before.kind) : outcome::failed_not_file;
    else if (work.before.bytes == 0)
        result = outcome::skipped_empty;
    else if (chosen.in_place && work.before.links > 1)
        result = outcome::skipped_hard_links;
    else if (!read_at_least(input, in, text_sample_bytes, got, work.failure))
        result = outcome::failed_read;
    else if (got == 0)
        result = outcome::skipped_empty;
    if (result == outcome::converted && !chosen.force) {
        const text_kind kind = judge_text(in, got);
        if (kind == text_kind::utf8_text)
            result = outcome::skipped_utf8;
        else if (kind == text_kind::utf16_text)
            result = outcome::skipped_utf16;
        else if (kind == text_kind::binary_data)
            result = outcome::skipped_binary;
        else if (kind == text_kind::windows_text && chosen.conversion.from == code_page::cp437)
            result = outcome::skipped_windows;
    }
    if (result == outcome::converted)
        result = write_converted(work, chosen, input, in, rooms, got);
    platform::close_file(input, ignored);
    return result;
}

namespace {

// Puts the temporary file of work, converted, in its target's place: in place, only while the original is as it
// was when read; into the output folder, never over the input nor over a file of this run's, which then counts
// this one among them; the temporary file is removed unless it took the target's place.
outcome put_in_place(file_job& work, const settings& chosen)
{
    error ignored;
    file_status now;
    outcome result = outcome::converted;
    const platform::folder within = work.target_folder->opened;
    if (chosen.in_place) {
        // A file named twice (a.txt a.txt, or a folder and a file in it) is converted once: its second job,
        // which may have read it before the first replaced it, would find it changed.
        if (!platform::inspect(within, work.target_name.units, false, now, work.failure))
            result = outcome::failed_open;
        else if (written.holds(now))
            result = outcome::skipped_converted_already;
        else if (!same_version(now, work.before))
            result = outcome::failed_changed;
    } else {
        if (!platform::inspect(within, work.target_name.units, false, now, work.failure))
            result = outcome::failed_replace;
        else if (now.kind != entry_kind::missing && now.identity == work.before.identity)
            result = outcome::failed_own_input;
        else if (now.kind != entry_kind::missing && written.holds(now))
            result = outcome::failed_written_this_run;
        else if (written.full())
            result = outcome::failed_too_many_outputs;
    }
    if (result == outcome::converted &&
        !platform::replace(within, work.temporary, work.target_name.units, work.failure))
        result = outcome::failed_replace;
    if (result != outcome::converted) {
        platform::remove_file(within, work.temporary, ignored);
        return result;
    }
    // Known by its status as it is now: a file of another run that took the number of one of this run's, freed
    // meanwhile, is not taken for this run's. Where the table is full, a file named twice in place is told to
    // have changed.
    if (platform::inspect(within, work.target_name.units, false, now, ignored) && now.identity == work.written)
        written.record(now);
    return result;
}

}  // namespace

void finish_file(file_job& work, run_context& run)
{
    if (work.convert && work.result == outcome::converted)
        work.result = put_in_place(work, run.chosen);
    if (work.convert && work.before.kind == entry_kind::file) {
        ++run.told.progress.files_done;
        run.told.progress.bytes_done += work.before.bytes;
    }
    run.told.tell(work.shown.units, work.result, work.failure);
    let_go(work.source_folder);
    let_go(work.target_folder);
    work.source_folder = work.target_folder = nullptr;
    if (run.told.progress.wanted)
        run.told.progress.show();
}
