// The AVX-512 stage kernel (BW and VBMI2), compiled for that instruction set alone: 64 bytes tested at a time, and
// the CRs before LFs left out of each 64 bytes by one compress, whatever their number, with no branch; in the
// conversion, by the conversion kernel's own stores.
#include "avx512_bytes.h"
#include "convert_block.h"
#include "stage_kernels.h"

size find_byte_avx512(const unsigned char* bytes, size count, unsigned char byte)
{
    size at = 0;
    // Four vectors a step, so that text without the byte is passed over at the speed of the loads.
    for (; count - at >= 4 * 64; at += 4 * 64)
        if ((bytes_equal(load64(bytes + at), byte) | bytes_equal(load64(bytes + at + 64), byte) |
             bytes_equal(load64(bytes + at + 128), byte) | bytes_equal(load64(bytes + at + 192), byte)) != 0)
            break;
    for (; count - at >= 64; at += 64)
        if (const mask64 found = bytes_equal(load64(bytes + at), byte))
            return at + static_cast<size>(__builtin_ctzll(found));
    while (at < count && bytes[at] != byte)
        ++at;
    return at;
}

size find_lone_lf_avx512(const unsigned char* bytes, size count, bool after_cr)
{
    if (count == 0 || (bytes[0] == '\n' && !after_cr))
        return 0;
    // From the second byte on, each vector is read beside the one a byte before it, which tells what precedes.
    size at = 1;
    for (; count - at >= 64; at += 64) {
        const mask64 lone = bytes_equal(load64(bytes + at), '\n') & ~bytes_equal(load64(bytes + at - 1), '\r');
        if (lone != 0)
            return at + static_cast<size>(__builtin_ctzll(lone));
    }
    while (at < count && !(bytes[at] == '\n' && bytes[at - 1] != '\r'))
        ++at;
    return at;
}

size drop_crs_before_lfs_avx512(const unsigned char* in, size count, unsigned char* out)
{
    size written = 0;
    size at = 0;
    // Each vector is read beside the one a byte after it, which tells which of its CRs an LF follows; both are read
    // before its bytes are written, no further on, so that out may be in.
    for (; count - at > 64; at += 64) {
        const bytes64 v = load64(in + at);
        const mask64 dropped = bytes_equal(v, '\r') & bytes_equal(load64(in + at + 1), '\n');
        const bytes64 kept = compress(~dropped, v);
        __builtin_memcpy(out + written, &kept, sizeof kept);
        written += 64 - static_cast<size>(__builtin_popcountll(dropped));
    }
    for (; at < count; ++at)
        if (!(in[at] == '\r' && at + 1 < count && in[at + 1] == '\n'))
            out[written++] = in[at];
    return written;
}

size convert_dropping_crs_avx512(code_page page, const unsigned char* in, size count, unsigned char* out)
{
    unsigned char* end = out;
    const size done = convert_groups_avx512_dropping_crs(page, in, count, end);
    const size rest = convert_block_from(page, in + done, count - done, end);
    return static_cast<size>(end - out) + drop_crs_before_lfs_avx512(end, rest, end);
}
