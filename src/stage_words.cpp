// The portable stage kernel: the searches a machine word at a time, each run between the bytes found copied whole;
// CRs dropped from the converted text, where each CR LF of the input stands as it stood.
#include "convert_block.h"
#include "stage_kernels.h"
#include "word_bytes.h"

size find_byte_words(const unsigned char* bytes, size count, unsigned char byte)
{
    return find_byte(bytes, count, byte);
}

size find_lone_lf_words(const unsigned char* bytes, size count, bool after_cr)
{
    size at = 0;
    for (;;) {
        at += find_byte(bytes + at, count - at, '\n');
        if (at == count || !(at > 0 ? bytes[at - 1] == '\r' : after_cr))
            return at;
        ++at;
    }
}

size drop_crs_before_lfs_words(const unsigned char* in, size count, unsigned char* out)
{
    size written = 0;
    size at = 0;
    while (at < count) {
        const size run = find_byte(in + at, count - at, '\r');
        __builtin_memmove(out + written, in + at, run);
        written += run;
        at += run;
        if (at == count)
            break;
        if (at + 1 == count || in[at + 1] != '\n')
            out[written++] = '\r';
        ++at;
    }
    return written;
}

size convert_dropping_crs_words(code_page page, const unsigned char* in, size count, unsigned char* out)
{
    return drop_crs_before_lfs_words(out, convert_block_from(page, in, count, out), out);
}
