// The whole conversion of one text by gscour-files, part by part: control sequences stripped where asked, the byte
// rules of its code page, then its line ends rewritten where asked. What a stage holds at the end of one part goes
// on to the next, so that the output does not depend on where the parts end.
#ifndef GSCOUR_TEXT_CONVERSION_H
#define GSCOUR_TEXT_CONVERSION_H

#include "code_pages.h"
#include "convert_rules.h"
#include "text_stages.h"

struct conversion_choice {
    code_page from = code_page::cp437;
    line_ends ends = line_ends::keep;
    bool strip_ansi = false;
};

// The most bytes that one part may hold.
inline constexpr size text_part_size = 128 * 1024;

// The rooms a conversion works in, which its caller gives: the text stripped of its control sequences, the text
// converted, and the text with its line ends rewritten.
struct conversion_rooms {
    static constexpr size stripped_size = text_part_size + longest_control_sequence;
    static constexpr size converted_size = longest_replacement * stripped_size;
    unsigned char stripped[stripped_size];
    unsigned char converted[converted_size];
    unsigned char ended[2 * converted_size + 1];
};

// One text's conversion under way.
struct text_conversion {
    conversion_choice choice;
    control_sequence_state sequences;
    line_end_state lines;
};

// Takes each piece of output, in order; false when it could not be written, which ends the conversion.
using output_function = bool (*)(void* context, const unsigned char* bytes, size count);

// Converts in[0, count), the next part of the text (count at most text_part_size), handing its output to write.
bool convert_part(text_conversion& conversion, const unsigned char* in, size count, conversion_rooms& rooms,
                  output_function write, void* context);

// Hands write what the stages still hold at the end of the text.
bool finish_conversion(text_conversion& conversion, conversion_rooms& rooms, output_function write, void* context);

#endif
