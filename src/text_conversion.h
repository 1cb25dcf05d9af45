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

// Output whose length the stages changed is handed on in blocks of this size, so that the file system is written
// in whole blocks at their own offsets, as when every part converts to text_part_size bytes. While the output is
// as long as the text taken (but for what the stages hold back), each part's output goes on with its part, at the
// offsets of the text read, as gscour-files' test of a text already plain needs.
inline constexpr size output_block_size = text_part_size;

// Where its output is held, a part is converted a slice at a time, so that each slice's converted text stays in
// the processor's cache while its line ends are rewritten, and what goes past a block and must move is little.
inline constexpr size text_slice_size = 32 * 1024;

// The rooms a conversion works in, which its caller gives: the text stripped of its control sequences, the text
// converted, and the output held until it fills a block, with room after it for one slice's rewritten line ends.
struct conversion_rooms {
    static constexpr size stripped_size = text_part_size + longest_control_sequence;
    static constexpr size converted_size = longest_replacement * stripped_size;
    static constexpr size held_size = output_block_size + 2 * longest_replacement * text_slice_size + 1;
    unsigned char stripped[stripped_size];
    unsigned char converted[converted_size];
    unsigned char held[held_size];
};

// One text's conversion under way.
struct text_conversion {
    conversion_choice choice;
    control_sequence_state sequences;
    line_end_state lines;
    size held = 0;  // the output at the start of rooms.held not yet handed on, less than a block
    unsigned long long taken = 0, made = 0;  // the lengths of the text so far and of its output
};

// Takes each piece of output, in order; false when it could not be written, which ends the conversion.
using output_function = bool (*)(void* context, const unsigned char* bytes, size count);

// Converts in[0, count), the next part of the text (count at most text_part_size), handing its output to write.
bool convert_part(text_conversion& conversion, const unsigned char* in, size count, conversion_rooms& rooms,
                  output_function write, void* context);

// Hands write what the stages still hold at the end of the text.
bool finish_conversion(text_conversion& conversion, conversion_rooms& rooms, output_function write, void* context);

#endif
