// The rule that refuses a run whose output would overwrite its own input before it is read. The platforms only
// gather the facts; this decides, the same way everywhere.
#ifndef GSCOUR_SAME_FILE_H
#define GSCOUR_SAME_FILE_H

#include "convert_rules.h"
#include "platform/platform.h"

// What a platform tells about standard input's file and standard output, at the start, before anything is read.
struct same_file_facts {
    bool same_file;       // standard output goes into standard input's file
    bool output_appends;  // every write lands at the file's end, wherever the output's position stands
    bool one_open_file;   // both share one open file, and so one position that reads and writes both move
    platform::file_size input_position;
    platform::file_size input_size;  // reading stops there, even if the file grows
    platform::file_size output_position;
};

// Whether a write could land on input not yet read, in the order the two move, whatever the input holds.
//
// With r = size - p bytes left from the input's position p, and the output's position q: when k bytes have been
// read, at most L * k bytes (L the longest replacement) have been written, over [q, q + L * k), and the next byte
// read is p + k. It is overwritten unread where q <= p + k < q + L * k for some k < r. Output at or past the end
// never is; output ahead of the reading (q > p) is, once the reading reaches q; output at or behind it (q <= p) is
// where the gap p - q is less than (L - 1) * k for the last k, r - 1. Appended writes land past the end. One shared
// position is moved by each write to where the next read starts (or to the end, appending), so every byte read
// after the first write would be wrong: refused when more than one byte is left.
constexpr bool output_overwrites_unread_input(const same_file_facts& facts)
{
    static_assert(longest_replacement > 1, "with no replacement longer than its byte, the output never catches up");
    if (!facts.same_file || facts.input_position >= facts.input_size)
        return false;
    const platform::file_size left = facts.input_size - facts.input_position;
    if (facts.one_open_file)
        return left > 1;
    if (facts.output_appends || facts.output_position >= facts.input_size)
        return false;
    if (facts.output_position > facts.input_position)
        return true;
    // (L - 1) * (left - 1) > gap, without the product, which could overflow
    return left - 1 > (facts.input_position - facts.output_position) / (longest_replacement - 1);
}

#endif
