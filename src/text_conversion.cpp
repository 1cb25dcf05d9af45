// The stages of one text in order, each only where it was asked for.
#include "text_conversion.h"

#include "convert_block.h"

namespace {

// Makes room in rooms.held for count more bytes after what it holds, moving that to its start where needed.
void make_room(text_conversion& conversion, conversion_rooms& rooms, size count)
{
    if (conversion_rooms::held_size - conversion.held_to >= count)
        return;
    const size held = conversion.held_to - conversion.held_from;
    __builtin_memmove(rooms.held, rooms.held + conversion.held_from, held);
    conversion.held_from = 0;
    conversion.held_to = held;
}

// Hands write the whole blocks that rooms.held holds.
bool hand_on_blocks(text_conversion& conversion, conversion_rooms& rooms, output_function write, void* context)
{
    const size held = conversion.held_to - conversion.held_from;
    const size blocks = held - held % output_block_size;
    if (blocks == 0)
        return true;
    conversion.held_from += blocks;
    return write(context, rooms.held + conversion.held_from - blocks, blocks);
}

// Converts stripped[0, count) and rewrites its line ends, then hands it to write: where nothing is held and its
// line ends stay, as it is; else through rooms.held.
bool convert_stripped(text_conversion& conversion, const unsigned char* stripped, size count, conversion_rooms& rooms,
                      output_function write, void* context)
{
    const size converted = convert_block_from(conversion.choice.from, stripped, count, rooms.converted);
    const bool unchanged = line_ends_unchanged(conversion.lines, conversion.choice.ends, rooms.converted, converted);
    if (unchanged && conversion.held_to == conversion.held_from)
        return write(context, rooms.converted, converted);
    make_room(conversion, rooms, 2 * converted + 1);
    unsigned char* const to = rooms.held + conversion.held_to;
    if (unchanged) {
        __builtin_memcpy(to, rooms.converted, converted);
        conversion.held_to += converted;
    } else {
        conversion.held_to +=
            rewrite_line_ends(conversion.lines, conversion.choice.ends, rooms.converted, converted, to);
    }
    return hand_on_blocks(conversion, rooms, write, context);
}

}  // namespace

bool convert_part(text_conversion& conversion, const unsigned char* in, size count, conversion_rooms& rooms,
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

bool finish_conversion(text_conversion& conversion, conversion_rooms& rooms, output_function write, void* context)
{
    const size stripped = finish_control_sequences(conversion.sequences, rooms.stripped);
    if (stripped > 0 && !convert_stripped(conversion, rooms.stripped, stripped, rooms, write, context))
        return false;
    make_room(conversion, rooms, 1);
    conversion.held_to += finish_line_ends(conversion.lines, conversion.choice.ends, rooms.held + conversion.held_to);
    const size held = conversion.held_to - conversion.held_from;
    conversion.held_from = conversion.held_to;
    return held == 0 || write(context, rooms.held + conversion.held_to - held, held);
}
