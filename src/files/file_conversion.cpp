// The life of one file: read, judged, converted into a temporary file beside its target, which then takes the
// target's place, and told.
#include "file_conversion.h"

#include "../text_kind.h"
#include "job_ring.h"
#include "linked_outputs.h"
#include "message_line.h"
#include "written_outputs.h"

using platform::entry_kind;
using platform::error;
using platform::file_status;
using platform::handle;

static_assert(input_block_size >= text_sample_bytes, "the first block holds the whole sample judged");

namespace {

size min_size(platform::file_size a, size b) { return a < b ? static_cast<size>(a) : b; }

// The outputs of the run, kept apart.
written_outputs written;

// The jobs finished, and which of them (counted from 1, 0 for none) last replaced a file of the output folder that
// this run had not written.
size finished = 0;
size last_replaced = 0;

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

// Where the converted text of a file goes, piece by piece: compared with the text read while it is the same, and
// written into the temporary file from the first piece that differs on (in place; with -o from the start, as the
// copy must exist; in a dry run nowhere).
struct converted_output {
    file_job& work;
    const settings& chosen;
    handle input;
    handle file = platform::no_handle;
    unsigned made_with = 0;  // the permissions file was made with
    // The part of the text being converted, from part_start to part_end in the file, and the last bytes read
    // before it: the conversion may hold a byte or two back (a CR, to see what follows) and hand it on later.
    const unsigned char* part = nullptr;
    platform::file_size part_start = 0, part_end = 0;
    static constexpr size tail_room = 16;
    unsigned char tail[tail_room] = {};
    size tail_length = 0;
    platform::file_size same = 0;  // the converted text so far, all of it the text read, while !changed
    bool changed = false;
    platform::file_size length = 0;  // of the whole converted text
    outcome result = outcome::converted;
};

// Takes the next part of the text, in[0, got), read after the one before it.
void next_part(converted_output& output, const unsigned char* in, size got)
{
    if (output.part != nullptr) {
        const size count = static_cast<size>(output.part_end - output.part_start);
        const size from_tail = count >= converted_output::tail_room
                                   ? 0
                                   : min_size(output.tail_length, converted_output::tail_room - count);
        for (size i = 0; i < from_tail; ++i)
            output.tail[i] = output.tail[output.tail_length - from_tail + i];
        const size from_part = min_size(count, converted_output::tail_room - from_tail);
        for (size i = 0; i < from_part; ++i)
            output.tail[from_tail + i] = output.part[count - from_part + i];
        output.tail_length = from_tail + from_part;
    }
    output.part = in;
    output.part_start = output.part_end;
    output.part_end += got;
}

// Whether bytes[0, count) are the text read from output.same on.
bool same_as_read(const converted_output& output, const unsigned char* bytes, size count)
{
    platform::file_size at = output.same;
    if (at + count > output.part_end)
        return false;
    for (; count > 0 && at < output.part_start; ++at, ++bytes, --count) {
        const platform::file_size back = output.part_start - at;
        if (back > output.tail_length || *bytes != output.tail[output.tail_length - back])
            return false;
    }
    return count == 0 || __builtin_memcmp(bytes, output.part + (at - output.part_start), count) == 0;
}

// The tag of the run's temporary files, which names the part of the tree that it takes.
struct part_label {
    char text[platform::temporary_tag_capacity];
    explicit part_label(const settings& chosen) { part_tag(chosen.part, text); }
};

// What ask says of the folder held, asked once for it by whichever thread needs it first: answer is 0 until then, 1
// for yes and 2 for no, loaded and stored atomically.
bool asked_once(int& answer, bool (*ask)(platform::folder), const held_folder& of)
{
    int known = __atomic_load_n(&answer, __ATOMIC_RELAXED);
    if (known == 0) {
        known = ask(of.opened) ? 1 : 2;
        __atomic_store_n(&answer, known, __ATOMIC_RELAXED);
    }
    return known == 1;
}

// The permissions that a nameless temporary file of work is made with, so that copy_metadata need not set them:
// its source's where its folder gives a new file those it asks for, else none.
unsigned permissions_to_ask(file_job& work)
{
    held_folder& into = *work.target_folder;
    return asked_once(into.takes_permissions, platform::takes_asked_permissions, into) ? work.before.permissions : 0;
}

// Whether another input of the run may have the output name of work, as its folder's file system takes names: where
// the run keeps every output (several operands), or where that file system may take two names for one. Elsewhere
// the names of one folder walked are distinct, and its copies need not be known.
bool may_meet_another(file_job& work)
{
    held_folder& into = *work.target_folder;
    return written.keep_all || asked_once(into.folds_names, platform::may_fold_names, into);
}

// Creates a temporary file of work beside its target, named into temporary for the part of the tree that the run
// takes, or nameless where asked and the system makes such files; stores the permissions it was made with.
bool create_temporary_for(file_job& work, const settings& chosen, bool nameless, platform::path_char* temporary,
                          handle& file, unsigned& made_with)
{
    return platform::create_temporary(work.target_folder->opened, nameless, nameless ? permissions_to_ask(work) : 0,
                                      part_label(chosen).text, temporary, file, made_with, work.failure);
}

// Gives the nameless temporary file of work its temporary name, where it has none yet.
bool name_temporary_of(file_job& work, const settings& chosen)
{
    return work.temporary[0] != 0 || platform::name_temporary(work.target_folder->opened, work.output,
                                                              part_label(chosen).text, work.temporary, work.failure);
}

// Removes the temporary file of work where it has a name; a nameless one goes when it is closed.
void remove_temporary_of(file_job& work)
{
    error ignored;
    if (work.temporary[0] != 0)
        platform::remove_file(work.target_folder->opened, work.temporary, ignored);
}

// Writes bytes[0, count) into the temporary file, or tells why not.
bool write_out(converted_output& output, const unsigned char* bytes, size count)
{
    if (!platform::write_file(output.file, bytes, count, output.work.failure)) {
        output.result = outcome::failed_write;
        return false;
    }
    output.work.bytes_written += count;
    return true;
}

// Starts the temporary file in place at the first piece of the converted text that differs from the text read,
// and writes into it the text before that piece, which the conversion left as it was: from the part in hand
// where it lies there, and from the start of the file, read again, before it. Keeping every part until then
// would take memory without bound; a file is read again only where it first changes past its first part.
bool start_temporary(converted_output& output)
{
    file_job& work = output.work;
    // Nameless where the system makes such files, so that the threads that write leave the folder to the walk's,
    // which names and renames them in their turn.
    if (!create_temporary_for(work, output.chosen, true, work.temporary, output.file, output.made_with)) {
        output.result = outcome::failed_temporary;
        return false;
    }
    const platform::file_size from_file = output.same < output.part_start ? output.same : output.part_start;
    if (from_file > 0) {
        unsigned char block[16 * 1024];
        if (!platform::read_from(output.input, 0, work.failure)) {
            output.result = outcome::failed_read;
            return false;
        }
        for (platform::file_size copied = 0; copied < from_file;) {
            size got = 0;
            if (!platform::read_file(output.input, block, min_size(from_file - copied, sizeof block), got,
                                     work.failure)) {
                output.result = outcome::failed_read;
                return false;
            }
            if (got == 0) {
                output.result = outcome::failed_changed;  // it shrank since it was read
                return false;
            }
            if (!write_out(output, block, got))
                return false;
            copied += got;
        }
        if (!platform::read_from(output.input, output.part_end, work.failure)) {
            output.result = outcome::failed_read;
            return false;
        }
    }
    return output.same <= from_file || write_out(output, output.part, static_cast<size>(output.same - from_file));
}

// Takes the next piece of the converted text; false when it could not be written.
bool take_piece(void* context, const unsigned char* bytes, size count)
{
    converted_output& output = *static_cast<converted_output*>(context);
    output.length += count;
    if (!output.changed) {
        if (same_as_read(output, bytes, count)) {
            output.same += count;
            if (output.file == platform::no_handle)
                return true;
        } else {
            output.changed = true;
            if (output.file == platform::no_handle && output.chosen.in_place && !output.chosen.dry_run &&
                !start_temporary(output))
                return false;
        }
    }
    return output.file == platform::no_handle || write_out(output, bytes, count);
}

// Whether the whole converted text was the text read: the same at every piece, and as long.
bool nothing_changed(converted_output& output)
{
    output.changed = output.changed || output.same != output.part_end;
    return !output.changed;
}

// Gives the temporary file of work, file (named temporary, made with the permissions made_with), written whole, its
// metadata from input as chosen keeps it, writes it to the disk in place, stores its identity and closes it;
// returns converted, or why not with the file removed.
outcome close_temporary(file_job& work, const settings& chosen, handle input, handle file, unsigned made_with,
                        const platform::path_char* temporary, platform::file_identity& identity)
{
    error ignored;
    outcome result = outcome::converted;
    const platform::metadata_kept kept = !chosen.in_place            ? platform::metadata_kept::copy
                                         : chosen.allow_owner_change ? platform::metadata_kept::owner_may_change
                                                                     : platform::metadata_kept::in_place;
    switch (platform::copy_metadata(input, work.before, file, kept, made_with, work.failure)) {
    case platform::metadata_result::kept: break;
    case platform::metadata_result::owner_not_kept: result = outcome::failed_owner; break;
    case platform::metadata_result::failed: result = outcome::failed_metadata; break;
    }
    // In place the file's own temporary file is made durable with the others of its batch (flush_together), its
    // writing to the disk started now; another (a backup's copy) at once.
    const bool batched = chosen.in_place && temporary == work.temporary;
    if (result == outcome::converted && chosen.in_place && !batched && !platform::flush_file(file, work.failure))
        result = outcome::failed_flush;
    // A nameless copy of a file of one name is known once in its place (place_copy); in place, where the operand
    // is one, no file is met twice, and none needs knowing.
    const bool known_later = temporary[0] == 0 && !chosen.in_place && work.before.links < 2;
    const bool unknown = chosen.in_place && !written.keep_all && temporary == work.temporary;
    if (result == outcome::converted && !known_later && !unknown && !platform::identify(file, identity, work.failure))
        result = outcome::failed_write;
    if (result == outcome::converted && batched)
        platform::start_flush(file);
    if (result == outcome::converted && (batched || temporary[0] == 0)) {
        work.output = file;  // open until flushed, and while it has no name, as closing would remove it
        return result;
    }
    if (!platform::close_file(file, result == outcome::converted ? work.failure : ignored) &&
        result == outcome::converted)
        result = outcome::failed_write;
    if (result != outcome::converted && temporary[0] != 0)
        platform::remove_file(work.target_folder->opened, temporary, ignored);
    return result;
}

// Writes the converted text of the open file, whose first got bytes are in, into a temporary file beside the
// target; returns the outcome with the temporary file closed and ready to take the target's place (converted,
// or already_plain with -o) or already removed. In place a file whose converted text is its bytes is left alone:
// already_plain, with no temporary file. A dry run makes none, and counts the bytes that it would write.
outcome write_converted(file_job& work, const settings& chosen, handle input, unsigned char* in,
                        conversion_rooms& rooms, size got)
{
    error ignored;
    converted_output output{work, chosen, input};
    // With -o the copy must exist, changed or not.
    // Its temporary file needs no name until it takes its place, where the system makes such files: the output
    // folder takes one entry for it, not two, and a crash leaves nothing behind.
    if (!chosen.in_place && !chosen.dry_run &&
        !create_temporary_for(work, chosen, true, work.temporary, output.file, output.made_with))
        return outcome::failed_temporary;
    // Read no further than the size the file had when opened, so that one that grows all the time (a log)
    // still ends, and is then told to have changed.
    platform::file_size left = work.before.bytes > got ? work.before.bytes - got : 0;
    text_conversion conversion;
    conversion.choice = chosen.conversion;
    bool whole = true;
    while (got > 0) {
        work.bytes_read += got;
        next_part(output, in, got);
        if (!(whole = convert_part(conversion, in, got, rooms, take_piece, &output)))
            break;
        const size want = static_cast<size>(left < input_block_size ? left : input_block_size);
        if (want == 0)
            break;
        if (!platform::read_file(input, in, want, got, work.failure)) {
            output.result = outcome::failed_read;
            whole = false;
            break;
        }
        left -= got;
    }
    whole = whole && finish_conversion(conversion, rooms, take_piece, &output);
    // In place, a text shorter than the file it came from is written only now.
    if (whole && !nothing_changed(output) && output.file == platform::no_handle && chosen.in_place && !chosen.dry_run)
        whole = start_temporary(output);
    outcome result = output.result;
    if (chosen.dry_run) {
        work.bytes_written = output.changed || !chosen.in_place ? output.length : 0;
        return result != outcome::converted ? result : output.changed ? outcome::converted : outcome::already_plain;
    }
    if (output.file == platform::no_handle)
        return result == outcome::converted ? outcome::already_plain : result;
    if (result != outcome::converted) {
        platform::close_file(output.file, ignored);
        remove_temporary_of(work);
        return result;
    }
    result = close_temporary(work, chosen, input, output.file, output.made_with, work.temporary, work.written);
    if (result != outcome::converted)
        return result;
    return output.changed ? outcome::converted : outcome::already_plain;
}

// Copies the open file of work, whose first got bytes are in in, as it is into a temporary file beside the target,
// named into temporary, with its metadata as chosen keeps it, counting its bytes in copied; returns converted
// with the file closed and its identity in identity, or why not with it removed.
outcome copy_unchanged(file_job& work, const settings& chosen, handle input, unsigned char* in, size got,
                       platform::path_char* temporary, platform::file_identity& identity, platform::file_size& copied)
{
    error ignored;
    handle file = platform::no_handle;
    unsigned made_with = 0;
    if (!create_temporary_for(work, chosen, false, temporary, file, made_with))
        return outcome::failed_temporary;
    outcome result = outcome::converted;
    // No further than the size the file had when opened, as a conversion reads.
    platform::file_size left = work.before.bytes > got ? work.before.bytes - got : 0;
    copied = 0;
    while (got > 0) {
        if (!platform::write_file(file, in, got, work.failure)) {
            result = outcome::failed_write;
            break;
        }
        copied += got;
        const size want = static_cast<size>(left < input_block_size ? left : input_block_size);
        if (want == 0)
            break;
        if (!platform::read_file(input, in, want, got, work.failure)) {
            result = outcome::failed_read;
            break;
        }
        left -= got;
    }
    if (result != outcome::converted) {
        platform::close_file(file, ignored);
        platform::remove_file(work.target_folder->opened, temporary, ignored);
        return result;
    }
    return close_temporary(work, chosen, input, file, made_with, temporary, identity);
}

// Puts the copy of work, written whole as done tells, where its name is free, at once on the thread that wrote it:
// no file there can be its input or one of this run's. One whose name is taken waits for its turn in the order of
// the walk (put_in_place), as does the copy of a file of several names, which the others may become links of.
outcome place_copy(file_job& work, outcome done)
{
    error ignored;
    bool taken = false;
    work.placed = platform::place_new(work.target_folder->opened, work.temporary, work.output, work.target_name.units,
                                      taken, work.failure);
    if (!work.placed && taken)
        return work.output == platform::no_handle || platform::identify(work.output, work.written, work.failure)
                   ? done
                   : outcome::failed_write;
    outcome result = work.placed ? done : outcome::failed_replace;
    // Its status as it is in place, which the walk's thread records, where another input may meet it.
    work.placed_as = file_status{};
    if (work.placed && may_meet_another(work) &&
        !(work.output != platform::no_handle
              ? platform::inspect_open(work.output, work.placed_as, ignored)
              : platform::inspect(work.target_folder->opened, work.target_name.units, false, work.placed_as, ignored)))
        work.placed_as = file_status{};
    if (work.placed && work.output != platform::no_handle)
        work.written = work.placed_as.identity;
    if (work.output != platform::no_handle) {
        // Written whole, in its place or gone with its handle.
        if (!platform::close_file(work.output, result == done ? work.failure : ignored) && result == done) {
            platform::remove_file(work.target_folder->opened, work.target_name.units, ignored);
            result = outcome::failed_write;
        }
        work.output = platform::no_handle;
    } else if (!work.placed) {
        remove_temporary_of(work);
    }
    return result;
}

}  // namespace

outcome convert_file(file_job& work, const settings& chosen, unsigned char* in, conversion_rooms& rooms)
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
    else if (!read_at_least(input, in, min_size(work.before.bytes, text_sample_bytes), got, work.failure))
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
        result = write_converted(work, chosen, input, in, rooms, got);
    } else if (chosen.copy_skipped && copied_as(result) != result && chosen.dry_run) {
        work.bytes_read = work.bytes_written = work.before.bytes;
        result = copied_as(result);
    } else if (chosen.copy_skipped && copied_as(result) != result) {
        platform::file_size copied = 0;
        const outcome made = copy_unchanged(work, chosen, input, in, got, work.temporary, work.written, copied);
        work.bytes_read = work.bytes_written = copied;
        result = made == outcome::converted ? copied_as(result) : made;
    }
    const bool written_whole = result == outcome::converted || result == outcome::already_plain || is_copy(result);
    if (written_whole && !chosen.in_place && !chosen.dry_run && work.before.links < 2)
        result = place_copy(work, result);
    if (result == outcome::converted && chosen.in_place && !chosen.dry_run)
        work.original = input;  // open until replaced, so that the replacement does not free it
    else
        platform::close_file(input, ignored);
    return result;
}

namespace {

// Counts the file name of the folder within among this run's outputs, known by its status as it is now, where it is
// still the file written: a file of another run that took the number of one of this run's, freed meanwhile, is not
// taken for this run's. Where no memory is left for it, a file named twice in place is told to have changed.
void record_written(const held_folder* within, const platform::path_char* name, const platform::file_identity& output)
{
    error ignored;
    file_status now;
    if (platform::inspect(within->opened, name, false, now, ignored) && now.identity == output)
        written.record(now, within);
}

// Puts a hard link of the output kept for the other names of work's source in the place of work's temporary file,
// which is removed, where that output is still this run's and the source is as it was when it was written; false,
// with work as it was, where it cannot, and work's own copy then stands.
bool link_kept_output(file_job& work, const settings& chosen, const linked_output& kept)
{
    error ignored;
    file_status now;
    const platform::folder within = work.target_folder->opened;
    if (!same_version(kept.source, work.before) ||
        !platform::inspect(kept.folder->opened, kept.name, false, now, ignored) || !(now.identity == kept.written) ||
        !written.holds(now))
        return false;
    platform::path_char link[platform::temporary_name_capacity];
    if (platform::link_temporary(kept.folder->opened, kept.name, within, part_label(chosen).text, link, ignored) !=
        platform::link_result::linked)
        return false;
    // The link changed the output's change stamp; and the name may have stood for another file by then.
    record_written(kept.folder, kept.name, kept.written);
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
    platform::file_size copied = 0;
    if (result == outcome::converted &&
        copy_unchanged(work, chosen, input, backup_block, got, temporary, copy, copied) != outcome::converted)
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
    switch (
        platform::link_temporary(within, work.target_name.units, within, part_label(chosen).text, made, work.failure)) {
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

// Puts the temporary file of work, converted or copied as it was, in its target's place: in place, only while
// the original is as it was when read; into the output folder, never over the input nor over a file of this
// run's, which then counts this one among them; the temporary file is removed unless it took the target's place.
// In place, a file already plain has none, and is only checked as one converted would be.
outcome put_in_place(file_job& work, const settings& chosen)
{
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
    } else if (work.placed) {
        // Put in place out of turn, where no file was: an earlier input of the same output name, where there can be
        // one, may have replaced it since.
        if (!may_meet_another(work))
            return result;
        if (last_replaced != 0 && finished - last_replaced <= jobs_in_ring &&
            (!platform::inspect(within, work.target_name.units, false, now, work.failure) ||
             !(now.identity == work.written)))
            return outcome::failed_written_this_run;
        if (work.placed_as.identity == work.written && work.placed_as.kind != entry_kind::missing)
            written.record(work.placed_as, work.target_folder);
        return result;
    } else {
        if (!platform::inspect(within, work.target_name.units, false, now, work.failure))
            result = outcome::failed_replace;
        else if (now.kind != entry_kind::missing && now.identity == work.before.identity)
            result = outcome::failed_own_input;
        else if (now.kind != entry_kind::missing && written.holds(now))
            result = outcome::failed_written_this_run;
    }
    if (!has_temporary)
        return result;
    if (result == done && chosen.in_place && chosen.backup_suffix != nullptr) {
        const outcome backed_up = keep_backup(work, chosen);
        if (backed_up != outcome::converted)
            result = backed_up;
    }
    // Into the output folder, the names of a file with hard links become links of its first output.
    linked_output* kept = chosen.in_place || work.before.links < 2 ? nullptr : linked_output_of(work.before);
    const bool linked = result == done && kept != nullptr && link_kept_output(work, chosen, *kept);
    if (result == done && !linked && !name_temporary_of(work, chosen))
        result = outcome::failed_temporary;
    if (result == done && !(linked ? platform::put_as_is : platform::replace)(within, work.temporary,
                                                                              work.target_name.units, work.failure))
        result = outcome::failed_replace;
    if (result != done) {
        remove_temporary_of(work);
        if (linked)
            record_written(kept->folder, kept->name, kept->written);
    } else if (!chosen.in_place || written.keep_all) {
        record_written(work.target_folder, work.target_name.units, work.written);
        if (!chosen.in_place && !linked && now.kind != entry_kind::missing)
            last_replaced = finished;  // what it replaced may have been the copy of a later input, put out of turn
        if (kept == nullptr && !chosen.in_place && work.before.links > 1)
            keep_linked_output(work.before, work.target_folder, work.target_name.units, work.written);
    }
    if (kept != nullptr)
        met_name(*kept);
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
        written.record(work.before, work.target_folder);
    return work.result;
}

}  // namespace

namespace {

// Makes the temporary file of work, converted in place, durable, and closes it where it has a name.
void flush_converted(file_job& work, const settings& chosen)
{
    if (!chosen.in_place || work.output == platform::no_handle)
        return;
    error ignored;
    const bool nameless = work.temporary[0] == 0;
    if (!platform::flush_file(work.output, work.failure))
        work.result = outcome::failed_flush;
    if (nameless && work.result == outcome::converted)
        return;  // open until it has its name
    if (!platform::close_file(work.output, work.result == outcome::converted ? work.failure : ignored) &&
        work.result == outcome::converted)
        work.result = outcome::failed_write;
    work.output = platform::no_handle;
    if (work.result != outcome::converted)
        remove_temporary_of(work);
}

}  // namespace

void start_conversions(const run_context& run) { written.keep_all = run.operands_may_meet; }

void flush_together(file_job* const* batch, size count, const settings& chosen)
{
    for (size at = 0; at < count; ++at)
        flush_converted(*batch[at], chosen);
}

namespace {

// Puts the file of work in its target's place (or dates its folder), in the order of the walk.
void put_file(file_job& work, const settings& chosen)
{
    ++finished;
    const bool done =
        work.result == outcome::converted || work.result == outcome::already_plain || is_copy(work.result);
    if (work.convert && done && chosen.dry_run)
        work.result = judge_as_put(work, chosen);
    else if (work.convert && done)
        work.result = put_in_place(work, chosen);
    if (work.output != platform::no_handle) {
        // In its place by now, or gone with its handle.
        error ignored;
        platform::close_file(work.output, ignored);
        work.output = platform::no_handle;
    }
    // A folder dated is told only when that fails.
    if (work.date_folder && !platform::set_folder_times(work.target_folder->opened, work.before, work.failure))
        work.result = outcome::failed_folder_date;
}

}  // namespace

void put_together(file_job* const* batch, size count, const settings& chosen)
{
    platform::hold_stops();
    for (size at = 0; at < count; ++at)
        put_file(*batch[at], chosen);
    platform::let_stops_come();
}

void finish_file(file_job& work, run_context& run)
{
    if (work.convert && work.before.kind == entry_kind::file) {
        ++run.told.progress.files_done;
        run.told.progress.bytes_done += work.before.bytes;
    }
    if (work.result == outcome::converted || work.result == outcome::already_plain || is_copy(work.result)) {
        run.told.bytes_read += work.bytes_read;
        run.told.bytes_written += work.bytes_written;
    }
    if (!work.date_folder || work.result != outcome::converted)
        run.told.tell(work.shown.units, work.result, work.failure);
    let_go(work.source_folder);
    let_go(work.target_folder);
    work.source_folder = work.target_folder = nullptr;
    if (run.told.progress.wanted)
        run.told.progress.show();
}
