// The platform on POSIX systems: plain file descriptors 0, 1 and 2.
#include "common.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes "gscour: what: reason" and a line feed to standard error and ends the process with status 2.
[[noreturn]] void fail(const char* what, int error)
{
    char line[512];
    platform::write_error(line, platform::failure_line(line, what, strerror(error)));
    _exit(2);
}

// Tells whether a call on descriptor that failed with errno is worth another try: one that was interrupted, or
// one on a non-blocking descriptor, after waiting for events. gscour catches no signal, but Linux ends a waiting
// read or write of a socket that has a timeout with EINTR when the process is stopped and continued; poll it
// restarts. The descriptor's flags belong to the caller who handed it over, so we wait, not clear them.
bool try_again_when_ready(int descriptor, short events, const char* what)
{
    if (errno == EINTR)
        return true;
    if (errno != EAGAIN && errno != EWOULDBLOCK)
        return false;
    pollfd ready{descriptor, events, 0};
    if (poll(&ready, 1, -1) < 0)
        fail(what, errno);
    return true;
}

// Writes all count bytes to standard output, completing short writes and retrying interrupted ones.
void write_all(const unsigned char* bytes, size count)
{
    while (count > 0) {
        const ssize_t written = write(STDOUT_FILENO, bytes, count);
        if (written < 0) {
            if (try_again_when_ready(STDOUT_FILENO, POLLOUT, "write error"))
                continue;
            fail("write error", errno);
        }
        if (written == 0)
            fail("write error", ENOSPC);
        bytes += written;
        count -= static_cast<size>(written);
    }
}

// A pipe on standard output that holds more lets gscour write ahead of its reader and switch to it less often.
// 1 MiB is the most that Linux lets an unprivileged process ask for by default, and its pages are taken only as
// it fills. A pipe that cannot be enlarged (a lower limit set by the administrator) costs only speed, so a failure
// here is ignored.
void enlarge_output_pipe()
{
#if defined(F_SETPIPE_SZ)
    constexpr int wanted_pipe_size = 1 << 20;
    const int current = fcntl(STDOUT_FILENO, F_GETPIPE_SZ);
    if (current >= 0 && current < wanted_pipe_size)
        fcntl(STDOUT_FILENO, F_SETPIPE_SZ, wanted_pipe_size);
#endif
}

// Whether descriptor was opened for appending.
bool appends(int descriptor)
{
    const int flags = fcntl(descriptor, F_GETFL);
    return flags >= 0 && (flags & O_APPEND) != 0;
}

// Whether standard output goes into standard input's regular file, whose status is input, before its end, where
// reading stops: the output, up to eight bytes for each byte read, would overtake the reading even from behind.
// Appended output lands past the end, unless standard input shares its open file (one opened for reading and
// appending, on both descriptors), and with it the offset that each append moves to the end.
bool output_overwrites_input(const struct stat& input)
{
    struct stat output;
    if (fstat(STDOUT_FILENO, &output) != 0 || output.st_dev != input.st_dev || output.st_ino != input.st_ino)
        return false;
    if (appends(STDOUT_FILENO))
        return appends(STDIN_FILENO);
    const off_t position = lseek(STDOUT_FILENO, 0, SEEK_CUR);
    return position >= 0 && position < input.st_size;
}

// Tells the user that the output would overwrite its own input, and ends the process before anything is read.
[[noreturn]] void refuse_same_file()
{
    platform::write_error(platform::same_file_line, sizeof platform::same_file_line - 1);
    _exit(2);
}

bool output_started = false;

}  // namespace

namespace platform {

// POSIX draws no line between text and binary streams.
void set_binary_mode() {}

input_kind query_input(file_size& remaining)
{
    struct stat status;
    if (fstat(STDIN_FILENO, &status) != 0)
        fail("standard input", errno);
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return input_kind::device;
    if (!S_ISREG(status.st_mode))
        return input_kind::stream;
    // Standard input may be handed over partly read; only the rest is ours.
    const off_t position = lseek(STDIN_FILENO, 0, SEEK_CUR);
    if (position < 0)
        fail("standard input", errno);
    remaining = status.st_size > position ? static_cast<file_size>(status.st_size - position) : 0;
    if (remaining > 0 && output_overwrites_input(status))
        refuse_same_file();
    return input_kind::file;
}

size read_input(unsigned char* buffer, size capacity)
{
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, buffer, capacity);
        if (got >= 0)
            return static_cast<size>(got);
        if (!try_again_when_ready(STDIN_FILENO, POLLIN, "read error"))
            fail("read error", errno);
    }
}

void write_output(const unsigned char* bytes, size count)
{
    if (!output_started) {
        enlarge_output_pipe();
        output_started = true;
    }
    write_all(bytes, count);
}

void write_error(const char* text, size count)
{
    while (count > 0) {
        const ssize_t written = write(STDERR_FILENO, text, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;  // standard error is the last resort; nothing is left to tell
        text += written;
        count -= static_cast<size>(written);
    }
}

void exit_process(int status)
{
    // A file system may report a failed write only when the file is closed.
    if (status == 0 && close(STDOUT_FILENO) != 0)
        fail("write error", errno);
    _exit(status);
}

}  // namespace platform
