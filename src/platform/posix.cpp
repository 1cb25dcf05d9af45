// The platform on POSIX systems: plain file descriptors 0, 1 and 2.
#include "common.h"
#include "posix_io.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes "gscour: what: reason" and a line feed to standard error and ends the process with status 2.
[[noreturn]] void fail(const char* what, int error)
{
    char reason[256];
    reason[posix_io::describe_error(error, reason, sizeof reason - 1)] = '\0';
    char line[512];
    platform::write_error(line, platform::failure_line(line, what, reason));
    _exit(2);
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

// The position of descriptor, a regular file's.
platform::file_size position_of(int descriptor, const char* what)
{
    const off_t position = lseek(descriptor, 0, SEEK_CUR);
    if (position < 0)
        fail(what, errno);
    return static_cast<platform::file_size>(position);
}

// Whether standard input and output, both at position, are one open file: moving the output's position moves
// the input's too. The output's is put back at once; where it cannot be, they count as one.
bool one_open_file(platform::file_size position)
{
    const off_t moved = static_cast<off_t>(position + 1);
    if (lseek(STDOUT_FILENO, moved, SEEK_SET) != moved)
        return true;
    const bool shared = lseek(STDIN_FILENO, 0, SEEK_CUR) == moved;
    return lseek(STDOUT_FILENO, static_cast<off_t>(position), SEEK_SET) < 0 || shared;
}

// What decides whether standard output would overwrite standard input's regular file, whose status is input and
// position input_position, before it is read: a file is the same one only on the same device.
same_file_facts same_file_facts_of(const struct stat& input, platform::file_size input_position)
{
    same_file_facts facts{};
    struct stat output;
    facts.same_file =
        fstat(STDOUT_FILENO, &output) == 0 && output.st_dev == input.st_dev && output.st_ino == input.st_ino;
    if (!facts.same_file)
        return facts;
    facts.output_appends = appends(STDOUT_FILENO);
    facts.input_position = input_position;
    facts.input_size = static_cast<platform::file_size>(input.st_size);
    facts.output_position = position_of(STDOUT_FILENO, "standard output");
    facts.one_open_file = facts.output_position == input_position && one_open_file(input_position);
    return facts;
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
    const file_size position = position_of(STDIN_FILENO, "standard input");
    const auto length = static_cast<file_size>(status.st_size);
    remaining = length > position ? length - position : 0;
    refuse_same_file(same_file_facts_of(status, position));
    return input_kind::file;
}

size read_input(unsigned char* buffer, size capacity)
{
    int error = 0;
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, buffer, capacity);
        if (got >= 0)
            return static_cast<size>(got);
        if (!posix_io::try_again_when_ready(STDIN_FILENO, POLLIN, error))
            fail("read error", error);
    }
}

void write_output(const unsigned char* bytes, size count)
{
    if (!output_started) {
        enlarge_output_pipe();
        output_started = true;
    }
    int error = 0;
    if (!posix_io::write_all(STDOUT_FILENO, bytes, count, error))
        fail("write error", error);
}

void write_error(const char* text, size count) { posix_io::write_standard_error(text, count); }

void exit_process(int status)
{
    // A file system may report a failed write only when the file is closed.
    int error = 0;
    if (status == 0 && !posix_io::close_standard_output(error))
        fail("write error", error);
    _exit(status);
}

}  // namespace platform
