// The life of one file: read, judged, converted into a temporary file beside its target, which then takes the
// target's place, and told.
#include "file_conversion.h"

#include "../text_kind.h"
#include "linked_outputs.h"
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

// Writes the text of the open file of work, whose first got bytes are in in, into a temporary file beside the
// target, named into temporary: converted in rooms, or where rooms is null as it is. Returns the outcome with the
// temporary file closed, its identity in identity, and ready to take the target's place (converted), or already
// removed.
outcome write_temporary(file_job& work, const settings& chosen, handle input, unsigned char* in, size got,
                        conversion_rooms* rooms, platform::path_char* temporary, platform::file_identity& identity)
{
    error ignored;
    handle output = platform::no_handle;
    const platform::folder into = work.target_folder->opened;
    if (!platform::create_temporary(into, temporary, output, work.failure))
        return outcome::failed_temporary;
    outcome result = outcome::converted;
    // Read no further than the size the file had when opened, so that one that grows all the time (a log)
    // still ends, and is then told to have changed.
    platform::file_size left = work.before.bytes > got ? work.before.bytes - got : 0;
    text_conversion conversion;
    conversion.choice = chosen.conversion;
    converted_output sink{output, work.failure};
    while (got > 0) {
        if (!(rooms != nullptr ? convert_part(conversion, in, got, *rooms, write_piece, &sink)
                               : write_piece(&sink, in, got))) {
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
    if (result == outcome::converted && rooms != nullptr && !finish_conversion(conversion, *rooms, write_piece, &sink))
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
    if (result == outcome::converted && !platform::identify(output, identity, work.failure))
        result = outcome::failed_write;
    if (!platform::close_file(output, result == outcome::converted ? work.failure : ignored) &&
        result == outcome::converted)
        result = outcome::failed_write;
    if (result != outcome::converted)
        platform::remove_file(into, temporary, ignored);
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
    if (result == outcome::converted) {
        result = write_temporary(work, chosen, input, in, got, &rooms, work.temporary, work.written);
    } else if (chosen.copy_skipped && copied_as(result) != result) {
        const outcome copied = write_temporary(work, chosen, input, in, got, nullptr, work.temporary, work.written);
        result = copied == outcome::converted ? copied_as(result) : copied;
    }
    platform::close_file(input, ignored);
    return result;
}

namespace {

// Counts the file name of the folder within among this run's outputs, known by its status as it is now, where it is
// still the file written: a file of another run that took the number of one of this run's, freed meanwhile, is not
// taken for this run's. Where the table is full, a file named twice in place is told to have changed.
void record_written(platform::folder within, const platform::path_char* name, const platform::file_identity& output)
{
    error ignored;
    file_status now;
    if (platform::inspect(within, name, false, now, ignored) && now.identity == output)
        written.record(now);
}

// Puts a hard link of the output kept for the other names of work's source in the place of work's temporary file,
// which is removed, where that output is still this run's and the source is as it was when it was written; false,
// with work as it was, where it cannot, and work's own copy then stands.
bool link_kept_output(file_job& work, const linked_output& kept)
{
    error ignored;
    file_status now;
    const platform::folder within = work.target_folder->opened;
    if (!same_version(kept.source, work.before) ||
        !platform::inspect(kept.folder->opened, kept.name, false, now, ignored) || !(now.identity == kept.written) ||
        !written.holds(now))
        return false;
    platform::path_char link[platform::temporary_name_capacity];
    if (platform::link_temporary(kept.folder->opened, kept.name, within, link, ignored) !=
        platform::link_result::linked)
        return false;
    // The link changed the output's change stamp; and the name may have stood for another file by then.
    record_written(kept.folder->opened, kept.name, kept.written);
    if (!platform::inspect(within, link, false, now, ignored) || !(now.identity == kept.written)) {
        platform::remove_file(within, link, ignored);
        return false;
    }
    platform::remove_file(within, work.temporary, ignored);
    for (size i = 0; i < platform::temporary_name_capacity; ++i)
        work.temporary[i] = link[i];
    work.written = kept.written;
    return true;
}

// The block that a backup copied on the walk's thread is read into, as each thread's block is its own.
unsigned char backup_block[input_block_size];

// Copies the original of work, as it was read, with all it keeps in place, into a temporary file beside it, named
// into temporary; where it cannot, the temporary file is removed and the outcome tells why.
outcome copy_original(file_job& work, const settings& chosen, platform::path_char* temporary)
{
    error ignored;
    handle input = platform::no_handle;
    file_status now;
    if (!platform::open_input(work.target_folder->opened, work.target_name.units, false, input, now, work.failure))
        return outcome::failed_backup;
    outcome result = outcome::converted;
    size got = 0;
    if (!same_version(now, work.before))
        result = outcome::failed_changed;
    else if (!read_at_least(input, backup_block, input_block_size, got, work.failure))
        result = outcome::failed_backup;
    platform::file_identity copy;
    if (result == outcome::converted &&
        write_temporary(work, chosen, input, backup_block, got, nullptr, temporary, copy) != outcome::converted)
        result = outcome::failed_backup;
    platform::close_file(input, ignored);
    return result;
}

// Keeps the original of work, as it was read, under its name with the suffix of --backup, in place of any backup
// there in one step: a hard link of it where the file system takes one, else a copy.
outcome keep_backup(file_job& work, const settings& chosen)
{
    error ignored;
    file_status now;
    const platform::folder within = work.target_folder->opened;
    path backup;
    if (!backup.set(work.target_name.units) || !backup.append_raw(chosen.backup_suffix))
        return outcome::failed_too_long;
    platform::path_char made[platform::temporary_name_capacity];
    switch (platform::link_temporary(within, work.target_name.units, within, made, work.failure)) {
    case platform::link_result::linked:
        // The name may have stood for another file by then.
        if (!platform::inspect(within, made, false, now, work.failure) || !(now.identity == work.before.identity)) {
            platform::remove_file(within, made, ignored);
            return outcome::failed_changed;
        }
        break;
    case platform::link_result::not_possible: {
        const outcome copied = copy_original(work, chosen, made);
        if (copied != outcome::converted)
            return copied;
        break;
    }
    case platform::link_result::failed: return outcome::failed_backup;
    }
    if (!platform::put_as_is(within, made, backup.units, work.failure)) {
        platform::remove_file(within, made, ignored);
        return outcome::failed_backup;
    }
    return outcome::converted;
}

// Puts the temporary file of work, converted or copied, in its target's place: in place, only while the original is as
// it was when read; into the output folder, never over the input nor over a file of this run's, which then counts this
// one among them; the temporary file is removed unless it took the target's place.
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
    if (result == outcome::converted && chosen.in_place && chosen.backup_suffix != nullptr)
        result = keep_backup(work, chosen);
    // Into the output folder, the names of a file with hard links become links of its first output.
    linked_output* kept = chosen.in_place || work.before.links < 2 ? nullptr : linked_output_of(work.before);
    const bool linked = result == outcome::converted && kept != nullptr && link_kept_output(work, *kept);
    if (result == outcome::converted && !(linked ? platform::put_as_is : platform::replace)(
                                            within, work.temporary, work.target_name.units, work.failure))
        result = outcome::failed_replace;
    if (result != outcome::converted) {
        platform::remove_file(within, work.temporary, ignored);
        if (linked)
            record_written(kept->folder->opened, kept->name, kept->written);
    } else {
        record_written(within, work.target_name.units, work.written);
        if (kept == nullptr && !chosen.in_place && work.before.links > 1)
            keep_linked_output(work.before, work.target_folder, work.target_name.units, work.written);
    }
    if (kept != nullptr)
        met_name(*kept);
    return result;
}

}  // namespace

void finish_file(file_job& work, run_context& run)
{
    if (work.convert && has_temporary(work.result)) {
        const outcome put = put_in_place(work, run.chosen);
        if (put != outcome::converted)
            work.result = put;
    }
    // A folder dated is told only when that fails.
    if (work.date_folder && !platform::set_folder_times(work.target_folder->opened, work.before, work.failure))
        work.result = outcome::failed_folder_date;
    if (work.convert && work.before.kind == entry_kind::file) {
        ++run.told.progress.files_done;
        run.told.progress.bytes_done += work.before.bytes;
    }
    if (!work.date_folder || work.result != outcome::converted)
        run.told.tell(work.shown.units, work.result, work.failure);
    let_go(work.source_folder);
    let_go(work.target_folder);
    work.source_folder = work.target_folder = nullptr;
    if (run.told.progress.wanted)
        run.told.progress.show();
}
