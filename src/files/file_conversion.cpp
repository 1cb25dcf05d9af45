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

// Whether the block read, in[0, got), is its own converted text out[0, length): it needs no change.
bool unchanged(const unsigned char* in, size got, const unsigned char* out, size length)
{
    return length == got && __builtin_memcmp(in, out, got) == 0;
}

// Starts the temporary file of the open file, in place at the first block that changes: writes into it, as they
// were read again from the start, the kept bytes before that block, which the conversion leaves as they are,
// and reads on after the block, whose converted text then follows. Keeping them would take memory without
// bound; they are read again only for a file whose first change lies past its first block.
outcome start_temporary(file_job& work, handle input, unsigned char* in, platform::file_size kept, size got,
                        handle& output)
{
    if (!platform::create_temporary(work.target_folder->opened, work.temporary, output, work.failure))
        return outcome::failed_temporary;
    if (kept == 0)
        return outcome::converted;
    if (!platform::read_from(input, 0, work.failure))
        return outcome::failed_read;
    for (platform::file_size copied = 0; copied < kept;) {
        const platform::file_size rest = kept - copied;
        size part = 0;
        if (!platform::read_file(input, in, rest < input_block_size ? static_cast<size>(rest) : input_block_size, part,
                                 work.failure))
            return outcome::failed_read;
        if (part == 0)
            return outcome::failed_changed;  // it shrank since it was read
        if (!platform::write_file(output, in, part, work.failure))
            return outcome::failed_write;
        copied += part;
        work.bytes_written += part;
    }
    return platform::read_from(input, kept + got, work.failure) ? outcome::converted : outcome::failed_read;
}

// Writes the converted text of the open file into a temporary file beside the target; returns the outcome with
// the temporary file closed and ready to take the target's place (converted, or already_plain with -o) or
// already removed. In place a file that needs no change is left alone: already_plain, and no temporary file. A
// dry run makes none either, and counts the bytes that it would write.
outcome write_converted(file_job& work, const settings& chosen, handle input, unsigned char* in, unsigned char* out,
                        size got)
{
    error ignored;
    handle output = platform::no_handle;
    // With -o the copy must exist, changed or not.
    if (!chosen.in_place && !chosen.dry_run &&
        !platform::create_temporary(work.target_folder->opened, work.temporary, output, work.failure))
        return outcome::failed_temporary;
    outcome result = outcome::converted;
    bool any_change = false;
    platform::file_size kept = 0;  // in place, the bytes before the first change, not yet written
    platform::file_size converted_length = 0;
    // Read no further than the size the file had when opened, so that one that grows all the time (a log)
    // still ends, and is then told to have changed.
    platform::file_size left = work.before.bytes > got ? work.before.bytes - got : 0;
    while (got > 0) {
        work.bytes_read += got;
        const size length = convert_block(in, got, out);
        converted_length += length;
        if (!any_change && !unchanged(in, got, out, length)) {
            any_change = true;
            if (chosen.in_place && !chosen.dry_run &&
                (result = start_temporary(work, input, in, kept, got, output)) != outcome::converted)
                break;
        }
        if (output == platform::no_handle) {
            kept += got;
        } else if (platform::write_file(output, out, length, work.failure)) {
            work.bytes_written += length;
        } else {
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
    if (chosen.dry_run && result == outcome::converted) {
        work.bytes_written = any_change || !chosen.in_place ? converted_length : 0;
        return any_change ? outcome::converted : outcome::already_plain;
    }
    if (output == platform::no_handle)
        return result == outcome::converted ? outcome::already_plain : result;
    const platform::folder into = work.target_folder->opened;
    if (result == outcome::converted) {
        const platform::metadata_kept kept_metadata = !chosen.in_place ? platform::metadata_kept::copy
                                                      : chosen.allow_owner_change
                                                          ? platform::metadata_kept::owner_may_change
                                                          : platform::metadata_kept::in_place;
        switch (platform::copy_metadata(input, work.before, output, kept_metadata, work.failure)) {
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
    if (result != outcome::converted) {
        platform::remove_file(into, work.temporary, ignored);
        return result;
    }
    return any_change ? outcome::converted : outcome::already_plain;
}

}  // namespace

outcome convert_file(file_job& work, const settings& chosen, unsigned char* in, unsigned char* out)
{
    work.bytes_read = work.bytes_written = 0;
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
    }
    if (result == outcome::converted)
        result = write_converted(work, chosen, input, in, out, got);
    platform::close_file(input, ignored);
    return result;
}

namespace {

// Puts the temporary file of work, converted or copied as it was, in its target's place: in place, only while
// the original is as it was when read; into the output folder, never over the input nor over a file of this
// run's, which then counts this one among them; the temporary file is removed unless it took the target's place.
// In place, a file already plain has none, and is only checked as one converted would be.
outcome put_in_place(file_job& work, const settings& chosen)
{
    error ignored;
    file_status now;
    const outcome done = work.result;
    const bool has_temporary = !chosen.in_place || done == outcome::converted;
    outcome result = done;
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
    if (!has_temporary)
        return result;
    if (result == done && !platform::replace(within, work.temporary, work.target_name.units, work.failure))
        result = outcome::failed_replace;
    if (result != done) {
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

// In a dry run, what putting the file of work in place would tell of it, as far as that can be known with nothing
// written: in place, a file named again after it would be converted is converted once, as a run converts it.
outcome judge_as_put(const file_job& work, const settings& chosen)
{
    if (!chosen.in_place)
        return work.result;
    if (written.holds(work.before))
        return outcome::skipped_converted_already;
    if (work.result == outcome::converted)
        written.record(work.before);
    return work.result;
}

}  // namespace

void finish_file(file_job& work, run_context& run)
{
    const bool done = work.result == outcome::converted || work.result == outcome::already_plain;
    if (work.convert && done && run.chosen.dry_run)
        work.result = judge_as_put(work, run.chosen);
    else if (work.convert && done)
        work.result = put_in_place(work, run.chosen);
    if (work.convert && work.before.kind == entry_kind::file) {
        ++run.told.progress.files_done;
        run.told.progress.bytes_done += work.before.bytes;
    }
    if (work.result == outcome::converted || work.result == outcome::already_plain) {
        run.told.bytes_read += work.bytes_read;
        run.told.bytes_written += work.bytes_written;
    }
    run.told.tell(work.shown.units, work.result, work.failure);
    let_go(work.source_folder);
    let_go(work.target_folder);
    work.source_folder = work.target_folder = nullptr;
    if (run.told.progress.wanted)
        run.told.progress.show();
}
