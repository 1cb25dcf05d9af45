// The platform on Windows: the C runtime's descriptors 0, 1 and 2, with Win32 telling what standard input is.
#include "common.h"

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <windows.h>

namespace {

using platform::size;

// Small writes (the leading bytes of a replacement) gather here; block-sized ones go straight out.
platform::output_buffer<64 * 1024> output;

// Writes "gscour: what: reason" and a line feed to standard error and ends the process with status 2.
[[noreturn]] void fail(const char* what, const char* reason)
{
    char line[512];
    platform::write_error(line, platform::failure_line(line, what, reason));
    _exit(2);
}

// Windows' own words for a Win32 error, without the full stop and line end it adds.
const char* system_reason(DWORD error)
{
    static char text[256];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                  sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == '.'))
        --length;
    if (length == 0)
        snprintf(text, sizeof text, "Windows error %lu", static_cast<unsigned long>(error));
    else
        text[length] = '\0';
    return text;
}

// Writes all count bytes to standard output, completing short writes.
void write_all(const unsigned char* bytes, size count)
{
    while (count > 0) {
        const unsigned piece = count < 0x40000000 ? static_cast<unsigned>(count) : 0x40000000u;
        const int written = _write(1, bytes, piece);
        if (written < 0)
            fail("write error", strerror(errno));
        if (written == 0)
            fail("write error", strerror(ENOSPC));
        bytes += written;
        count -= static_cast<size>(written);
    }
}

}  // namespace

namespace platform {

// Standard error keeps the runtime's text mode, which writes each LF as CR LF.
void set_binary_mode()
{
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
}

input_kind query_input(file_size& remaining)
{
    const intptr_t handle = _get_osfhandle(0);
    if (handle == -1 || handle == -2)
        fail("standard input", strerror(EBADF));
    SetLastError(NO_ERROR);
    const DWORD type = GetFileType(reinterpret_cast<HANDLE>(handle)) & ~static_cast<DWORD>(FILE_TYPE_REMOTE);
    if (type == FILE_TYPE_CHAR)
        return input_kind::device;
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR)
        fail("standard input", system_reason(GetLastError()));
    if (type != FILE_TYPE_DISK)
        return input_kind::stream;
    // Standard input may be handed over partly read; only the rest is ours.
    struct _stat64 status;
    const __int64 position = _lseeki64(0, 0, SEEK_CUR);
    if (position < 0 || _fstat64(0, &status) != 0)
        fail("standard input", strerror(errno));
    remaining = status.st_size > position ? static_cast<file_size>(status.st_size - position) : 0;
    return input_kind::file;
}

size read_input(unsigned char* buffer, size capacity)
{
    const int got = _read(0, buffer, static_cast<unsigned>(capacity));
    if (got < 0)
        fail("read error", strerror(errno));
    return static_cast<size>(got);
}

void write_output(const unsigned char* bytes, size count) { buffered_write(output, bytes, count, write_all); }

void write_error(const char* text, size count)
{
    // Standard error is the last resort; if it fails, nothing is left to tell.
    _write(2, text, static_cast<unsigned>(count));
}

void exit_process(int status)
{
    flush(output, write_all);
    // A file system may report a failed write only when the file is closed.
    if (status == 0 && _close(1) != 0)
        fail("write error", strerror(errno));
    _exit(status);
}

}  // namespace platform
