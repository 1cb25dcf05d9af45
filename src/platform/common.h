// What every platform file does alike: the one failure line and the buffering of standard output.
// Freestanding, like the driver, so that the DOS build can use it.
#ifndef GSCOUR_PLATFORM_COMMON_H
#define GSCOUR_PLATFORM_COMMON_H

#include "platform.h"

namespace platform {

// Writes "gscour: what: reason" and a line feed into line, cut short if it does not fit; returns its length.
template <size Capacity>
size failure_line(char (&line)[Capacity], const char* what, const char* reason)
{
    const char* const parts[] = {"gscour: ", what, ": ", reason, "\n"};
    size length = 0;
    for (const char* part : parts)
        for (; *part != '\0' && length < Capacity; ++part)
            line[length++] = *part;
    return length;
}

// Standard output's buffer: used bytes of buffer are waiting to go out through write_all(bytes, count).
template <size Capacity>
struct output_buffer {
    unsigned char bytes[Capacity];
    size used;
};

template <size Capacity, class WriteAll>
void flush(output_buffer<Capacity>& buffer, WriteAll write_all)
{
    if (buffer.used > 0)
        write_all(buffer.bytes, buffer.used);
    buffer.used = 0;
}

// Appends count bytes to buffer, emptying it first if they do not fit; as many bytes as it holds go straight out.
template <size Capacity, class WriteAll>
void buffered_write(output_buffer<Capacity>& buffer, const unsigned char* bytes, size count, WriteAll write_all)
{
    if (buffer.used + count > Capacity)
        flush(buffer, write_all);
    if (count >= Capacity) {
        write_all(bytes, count);
        return;
    }
    for (size i = 0; i < count; ++i)
        buffer.bytes[buffer.used + i] = bytes[i];
    buffer.used += count;
}

}  // namespace platform

#endif
