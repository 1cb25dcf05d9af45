// What both programs do alike with POSIX descriptors.
#include "posix_io.h"

#include <errno.h>
#include <poll.h>
#include <string.h>
#include <unistd.h>

namespace posix_io {

// Neither program catches a signal that should end a write, but Linux ends a waiting read or write of a socket
// that has a timeout with EINTR when the process is stopped and continued, and poll it restarts. The descriptor's
// flags belong to the caller who handed it over, so a non-blocking one is waited on, not changed.
bool try_again_when_ready(int descriptor, short events, int& error)
{
    error = errno;
    if (error == EINTR)
        return true;
    if (error != EAGAIN && error != EWOULDBLOCK)
        return false;
    pollfd ready{descriptor, events, 0};
    if (poll(&ready, 1, -1) >= 0)
        return true;
    error = errno;
    return false;
}

bool write_all(int descriptor, const void* bytes, size count, int& error)
{
    const auto* next = static_cast<const unsigned char*>(bytes);
    while (count > 0) {
        const ssize_t written = write(descriptor, next, count);
        if (written < 0) {
            if (try_again_when_ready(descriptor, POLLOUT, error))
                continue;
            return false;
        }
        if (written == 0) {
            error = ENOSPC;
            return false;
        }
        next += written;
        count -= static_cast<size>(written);
    }
    return true;
}

void write_standard_error(const char* text, size count)
{
    int ignored;
    write_all(STDERR_FILENO, text, count, ignored);
}

bool close_standard_output(int& error)
{
    if (close(STDOUT_FILENO) == 0)
        return true;
    error = errno;
    return false;
}

size describe_error(int error, char* text, size capacity)
{
    const char* words = strerror(error);
    size length = 0;
    for (; words[length] != '\0' && length < capacity; ++length)
        text[length] = words[length];
    return length;
}

}  // namespace posix_io
