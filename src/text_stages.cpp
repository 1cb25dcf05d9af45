// The control sequence stage and the line end stage, each a small state machine that skips through the text to
// the next byte that concerns it with the fastest stage kernel that the processor runs.
#include "text_stages.h"

#include "stage_kernels.h"

namespace {

const stage_kernel& chosen_stage_kernel() { return first_available(stage_kernels); }

constexpr unsigned char escape = 0x1B;

constexpr bool is_parameter(unsigned char byte) { return byte >= 0x30 && byte <= 0x3F; }
constexpr bool is_intermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x2F; }
constexpr bool is_final(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }

// Passes the bytes held on to out as text: what was begun is no control sequence.
size pass_held(control_sequence_state& state, unsigned char* out)
{
    const size length = state.held_count;
    __builtin_memcpy(out, state.held, length);
    state.held_count = 0;
    state.at = control_sequence_state::phase::text;
    return length;
}

void hold(control_sequence_state& state, unsigned char byte) { state.held[state.held_count++] = byte; }

// Takes one byte of a control sequence begun: holds it, ends the sequence, or finds it none; returns how many
// bytes of in it took (none where the byte is to be read again as text) and adds what it wrote to written.
size take_sequence_byte(control_sequence_state& state, unsigned char byte, unsigned char* out, size& written)
{
    using phase = control_sequence_state::phase;
    if (state.at == phase::escape) {
        if (byte != '[') {
            written += pass_held(state, out);
            return 0;
        }
        hold(state, byte);
        state.at = phase::parameters;
        state.count = 0;
        state.digits_only = true;
        return 1;
    }
    if (is_final(byte)) {
        if (byte == 'C' && state.digits_only)
            state.spaces_owed = state.count == 0 ? 1 : state.count;
        state.held_count = 0;
        state.at = phase::text;
        return 1;
    }
    const bool parameter = state.at == phase::parameters && is_parameter(byte);
    if ((!parameter && !is_intermediate(byte)) || state.held_count + 1 == longest_control_sequence) {
        written += pass_held(state, out);
        return 0;
    }
    hold(state, byte);
    if (parameter && byte >= '0' && byte <= '9') {
        const size count = state.count * 10 + (byte - '0');
        state.count = count < most_cursor_forward ? count : most_cursor_forward;
    } else {
        state.digits_only = false;
        if (!parameter)
            state.at = phase::intermediates;
    }
    return 1;
}

}  // namespace

size strip_control_sequences(control_sequence_state& state, const unsigned char* in, size count, unsigned char* out,
                             size room, size& written)
{
    size taken = 0;
    written = 0;
    for (;;) {
        if (state.spaces_owed > 0) {
            const size spaces = state.spaces_owed < room - written ? state.spaces_owed : room - written;
            __builtin_memset(out + written, ' ', spaces);
            written += spaces;
            state.spaces_owed -= spaces;
            if (state.spaces_owed > 0)
                break;
        }
        if (taken == count)
            break;
        if (state.at == control_sequence_state::phase::text) {
            const size limit = count - taken < room - written ? count - taken : room - written;
            const size run = chosen_stage_kernel().find_byte(in + taken, limit, escape);
            __builtin_memcpy(out + written, in + taken, run);
            written += run;
            taken += run;
            if (run == limit)
                break;
            state.at = control_sequence_state::phase::escape;
            state.held_count = 0;
            hold(state, escape);
            ++taken;
            continue;
        }
        // What is held may have to be passed on as text.
        if (room - written < longest_control_sequence)
            break;
        taken += take_sequence_byte(state, in[taken], out + written, written);
    }
    return taken;
}

bool nothing_to_strip(const control_sequence_state& state, const unsigned char* in, size count)
{
    return state.at == control_sequence_state::phase::text && state.spaces_owed == 0 &&
           chosen_stage_kernel().find_byte(in, count, escape) == count;
}

size finish_control_sequences(control_sequence_state& state, unsigned char* out)
{
    return state.at == control_sequence_state::phase::text ? 0 : pass_held(state, out);
}

bool line_ends_unchanged(line_end_state& state, line_ends ends, const unsigned char* in, size count)
{
    if (ends == line_ends::keep)
        return true;
    if (ends == line_ends::lf)
        return !state.after_cr && chosen_stage_kernel().find_byte(in, count, '\r') == count;
    if (chosen_stage_kernel().find_lone_lf(in, count, state.after_cr) != count)
        return false;
    if (count > 0)
        state.after_cr = in[count - 1] == '\r';
    return true;
}

size convert_making_lf(line_end_state& state, code_page page, const unsigned char* in, size count, unsigned char* out)
{
    if (count == 0)
        return 0;
    size written = 0;
    if (state.after_cr && in[0] != '\n')
        out[written++] = '\r';
    // The rules keep CR and LF, so that the CR that ends the input would end the output: it is left out, held.
    state.after_cr = in[count - 1] == '\r';
    return written +
           chosen_stage_kernel().convert_dropping_crs(page, in, count - (state.after_cr ? 1 : 0), out + written);
}

size rewrite_lone_lfs(line_end_state& state, const unsigned char* in, size count, unsigned char* out)
{
    if (count == 0)
        return 0;
    const stage_kernel& kernel = chosen_stage_kernel();
    size written = 0;
    size at = 0;
    for (;;) {
        const size run = kernel.find_lone_lf(in + at, count - at, at > 0 ? in[at - 1] == '\r' : state.after_cr);
        __builtin_memcpy(out + written, in + at, run);
        written += run;
        at += run;
        if (at == count)
            break;
        out[written++] = '\r';
        out[written++] = '\n';
        ++at;
    }
    state.after_cr = in[count - 1] == '\r';
    return written;
}

size finish_line_ends(line_end_state& state, line_ends ends, unsigned char* out)
{
    if (ends != line_ends::lf || !state.after_cr)
        return 0;
    state.after_cr = false;
    out[0] = '\r';
    return 1;
}
