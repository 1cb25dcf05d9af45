// The stages of one text in order, each only where it was asked for.
#include "text_conversion.h"

#include "convert_block.h"
#include "word_bytes.h"

namespace {

// Converts stripped[0, count) and rewrites its line ends, then hands it to write.
bool convert_stripped(text_conversion& conversion, const unsigned char* stripped, size count, conversion_rooms& rooms,
                      output_function write, void* context)
{
    const size converted = convert_block_from(conversion.choice.from, stripped, count, rooms.converted);
    if (conversion.choice.ends == line_ends::keep)
        return write(context, rooms.converted, converted);
    const size ended =
        rewrite_line_ends(conversion.lines, conversion.choice.ends, rooms.converted, converted, rooms.ended);
    return write(context, rooms.ended, ended);
}

// A part without ESC, with no sequence begun, has nothing to strip: it is converted where it lies.
bool nothing_to_strip(const control_sequence_state& state, const unsigned char* in, size count)
{
    return state.at == control_sequence_state::phase::text && state.spaces_owed == 0 &&
           find_byte(in, count, 0x1B) == count;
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
    const size ended = finish_line_ends(conversion.lines, conversion.choice.ends, rooms.ended);
    return ended == 0 || write(context, rooms.ended, ended);
}
