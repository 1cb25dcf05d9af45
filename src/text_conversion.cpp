// The stages of one text in order, each only where it was asked for.
#include "text_conversion.h"

#include "code_page_rules.h"
#include "convert_block.h"

namespace {

// The byte rules of every code page keep CR and LF and make neither of any other byte, so that a part's line ends
// are those of its input.
constexpr bool line_ends_pass_the_rules()
{
    for (unsigned page = 0; page < code_page_count; ++page) {
        const replacement_table& table = table_of(static_cast<code_page>(page));
        for (unsigned value = 0; value < 256; ++value) {
            const bool line_end = value == '\r' || value == '\n';
            if (line_end && (table.length[value] != 1 || table.bytes[value][0] != value))
                return false;
            for (unsigned i = 0; !line_end && i < table.length[value]; ++i)
                if (table.bytes[value][i] == '\r' || table.bytes[value][i] == '\n')
                    return false;
        }
    }
    return true;
}
static_assert(line_ends_pass_the_rules(), "the line ends of a text must be those of its input");

// Hands write the whole blocks that rooms.held holds, and moves what goes past them to the start.
bool hand_on_blocks(text_conversion& conversion, conversion_rooms& rooms, output_function write, void* context)
{
    const size blocks = conversion.held - conversion.held % output_block_size;
    if (blocks == 0)
        return true;
    conversion.held -= blocks;
    const bool written = write(context, rooms.held, blocks);
    __builtin_memmove(rooms.held, rooms.held + blocks, conversion.held);
    return written;
}

// Converts stripped[0, count) and rewrites its line ends, then hands it to write: where nothing is held and its
// line ends stay, whole and as it is; else slice by slice through rooms.held.
bool convert_stripped(text_conversion& conversion, const unsigned char* stripped, size count, conversion_rooms& rooms,
                      output_function write, void* context)
{
    const code_page from = conversion.choice.from;
    const bool unchanged = line_ends_unchanged(conversion.lines, conversion.choice.ends, stripped, count);
    if (unchanged && conversion.held == 0) {
        const size converted = convert_block_from(from, stripped, count, rooms.converted);
        conversion.made += converted;
        return write(context, rooms.converted, converted);
    }
    for (size at = 0; at < count; at += text_slice_size) {
        const unsigned char* const slice = stripped + at;
        const size length = count - at < text_slice_size ? count - at : text_slice_size;
        unsigned char* const to = rooms.held + conversion.held;
        size made = 0;
        if (unchanged) {
            made = convert_block_from(from, slice, length, to);
        } else if (conversion.choice.ends == line_ends::lf) {
            made = convert_making_lf(conversion.lines, from, slice, length, to);
        } else {
            const size converted = convert_block_from(from, slice, length, rooms.converted);
            made = rewrite_lone_lfs(conversion.lines, rooms.converted, converted, to);
        }
        conversion.held += made;
        conversion.made += made;
        if (!hand_on_blocks(conversion, rooms, write, context))
            return false;
    }
    return true;
}

// Hands write all that rooms.held holds.
bool hand_on_all(text_conversion& conversion, conversion_rooms& rooms, output_function write, void* context)
{
    const size held = conversion.held;
    conversion.held = 0;
    return held == 0 || write(context, rooms.held, held);
}

// Whether the output is as long as the text taken, but for the bytes that the stages hold back.
bool in_step(const text_conversion& conversion)
{
    const bool cr_held = conversion.choice.ends == line_ends::lf && conversion.lines.after_cr;
    return conversion.made + conversion.sequences.held_count + (cr_held ? 1 : 0) == conversion.taken;
}

// Converts a part whole.
bool convert_whole_part(text_conversion& conversion, const unsigned char* in, size count, conversion_rooms& rooms,
                        output_function write, void* context)
{
    if (!conversion.choice.strip_ansi || nothing_to_strip(conversion.sequences, in, count))
        return convert_stripped(conversion, in, count, rooms, write, context);
    size taken = 0;
    do {
        size stripped = 0;
        taken += strip_control_sequences(conversion.sequences, in + taken, count - taken, rooms.stripped,
                                         conversion_rooms::stripped_size, stripped);
        if (!convert_stripped(conversion, rooms.stripped, stripped, rooms, write, context))
            return false;
    } while (taken < count || conversion.sequences.spaces_owed > 0);
    return true;
}

}  // namespace

bool convert_part(text_conversion& conversion, const unsigned char* in, size count, conversion_rooms& rooms,
                  output_function write, void* context)
{
    conversion.taken += count;
    return convert_whole_part(conversion, in, count, rooms, write, context) &&
           (!in_step(conversion) || hand_on_all(conversion, rooms, write, context));
}

bool finish_conversion(text_conversion& conversion, conversion_rooms& rooms, output_function write, void* context)
{
    const size stripped = finish_control_sequences(conversion.sequences, rooms.stripped);
    if (stripped > 0 && !convert_stripped(conversion, rooms.stripped, stripped, rooms, write, context))
        return false;
    conversion.held += finish_line_ends(conversion.lines, conversion.choice.ends, rooms.held + conversion.held);
    return hand_on_all(conversion, rooms, write, context);
}
