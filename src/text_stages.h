// The stages that gscour-files may add around the byte rules: control sequences stripped from the text before it
// is converted, line ends rewritten after. Each takes a text part by part and carries what it has not decided yet
// from one part to the next, so that a text gives the same output however it is cut.
#ifndef GSCOUR_TEXT_STAGES_H
#define GSCOUR_TEXT_STAGES_H

#include "code_pages.h"
#include "size.h"

// The longest control sequence taken for one, ESC and "[" included: past it, what has come is not one.
inline constexpr size longest_control_sequence = 64;
// The most spaces that one cursor-forward gives.
inline constexpr size most_cursor_forward = 65535;

// What the control sequence stage carries from one part to the next: the sequence begun, or spaces still owed.
struct control_sequence_state {
    enum class phase : unsigned char { text, escape, parameters, intermediates } at = phase::text;
    unsigned char held[longest_control_sequence];  // the sequence so far, to pass on as text should it be none
    size held_count = 0;
    size count = 0;           // the number that its parameters spell, while they are digits alone
    bool digits_only = true;  // its parameters are digits alone, as a cursor-forward's are
    size spaces_owed = 0;     // of the last cursor-forward, not yet written
};

// Copies in[0, count) to out, which holds room bytes (more than longest_control_sequence), with every control
// sequence (ESC "[", parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, one final byte 0x40-0x7E) left out,
// but a cursor-forward (ESC "[" n "C", n digits or none) written as n spaces (one for none or 0). Any other ESC is
// copied, for the byte rules. Stops when out is full; returns how many bytes of in it took and sets written to the
// length of out. Call it again on the rest until it has taken all and owes no spaces.
size strip_control_sequences(control_sequence_state& state, const unsigned char* in, size count, unsigned char* out,
                             size room, size& written);

// Whether in[0, count) holds no ESC and no sequence is begun nor spaces owed: then the part passes the stage as it
// is, where it lies.
bool nothing_to_strip(const control_sequence_state& state, const unsigned char* in, size count);

// At the end of the text: copies the sequence begun, which is none, to out (longest_control_sequence bytes of
// room); returns its length.
size finish_control_sequences(control_sequence_state& state, unsigned char* out);

// What is done to line ends: nothing; every CR LF made LF; every LF not after a CR made CR LF.
enum class line_ends : unsigned char { keep, lf, crlf };

// What the line end stage carries from one part to the next: whether the last byte was a CR (held back by lf,
// written by crlf).
struct line_end_state {
    bool after_cr = false;
};

// Whether in[0, count) has no line end to rewrite as ends says and nothing is held back before it; where so, it
// is taken as rewrite_line_ends would take it, and passes on as it is.
bool line_ends_unchanged(line_end_state& state, line_ends ends, const unsigned char* in, size count);

// Converts in[0, count) by page's rules to out with every CR LF made LF (lf); out holds longest_replacement *
// count + 1 bytes. Returns the length of out. A CR that ends the part is held back until the next part tells
// whether an LF follows.
size convert_making_lf(line_end_state& state, code_page page, const unsigned char* in, size count, unsigned char* out);

// Copies in[0, count) to out with every LF not after a CR made CR LF (crlf); out holds 2 * count bytes. Returns the
// length of out.
size rewrite_lone_lfs(line_end_state& state, const unsigned char* in, size count, unsigned char* out);

// At the end of the text: writes the CR held back, if any, to out (one byte of room); returns the length.
size finish_line_ends(line_end_state& state, line_ends ends, unsigned char* out);

#endif
