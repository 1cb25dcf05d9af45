// The platform on Windows: Win32 handles for standard input and output, so that every failure comes with
// Windows' own reason; standard error goes through the C runtime, whose text mode writes each LF as CR LF.
#include "common.h"

#include <io.h>
#include <stdio.h>
#include <windows.h>

namespace {

// Windows has no SIGPIPE: when the reader of standard output has gone, gscour ends quietly with the status a
// POSIX shell reports for a program that SIGPIPE (13) ended.
constexpr int reader_gone_status = 128 + 13;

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

// Writes "gscour: what: reason" and a line feed to standard error and ends the process with status 2.
[[noreturn]] void fail(const char* what, DWORD error)
{
    char line[512];
    platform::write_error(line, platform::failure_line(line, what, system_reason(error)));
    _exit(2);
}

// The part of count bytes that one ReadFile or WriteFile call takes.
DWORD call_length(size count) { return count < 0x40000000 ? static_cast<DWORD>(count) : 0x40000000u; }

// Writes all count bytes to standard output, completing short writes.
void write_all(const unsigned char* bytes, size count)
{
    const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    while (count > 0) {
        DWORD written = 0;
        if (!WriteFile(handle, bytes, call_length(count), &written, nullptr)) {
            const DWORD error = GetLastError();
            // The reader has gone: Windows tells it by the first two, Wine for a POSIX pipe by the third.
            if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED)
                _exit(reader_gone_status);
            fail("write error", error);
        }
        if (written == 0)
            fail("write error", ERROR_DISK_FULL);
        bytes += written;
        count -= written;
    }
}

// Whether handle is a directory, which cannot be read as a file is.
bool is_directory(HANDLE handle)
{
    FILE_BASIC_INFO info;
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &info, sizeof info))
        fail("standard input", GetLastError());
    return (info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Whether standard output goes into input's file before its end, length, where reading stops: the output, up to
// eight bytes for each byte read, would overtake the reading even from behind. Where Windows cannot tell which
// file a handle is (Wine's handles for POSIX descriptors), nothing is refused.
bool output_overwrites_input(HANDLE input, LONGLONG length)
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    BY_HANDLE_FILE_INFORMATION in, out;
    if (GetFileType(output) != FILE_TYPE_DISK || !GetFileInformationByHandle(input, &in) ||
        !GetFileInformationByHandle(output, &out))
        return false;
    if (in.dwVolumeSerialNumber != out.dwVolumeSerialNumber || in.nFileIndexHigh != out.nFileIndexHigh ||
        in.nFileIndexLow != out.nFileIndexLow)
        return false;
    LARGE_INTEGER position;
    return SetFilePointerEx(output, LARGE_INTEGER{}, &position, FILE_CURRENT) && position.QuadPart < length;
}

// Tells the user that the output would overwrite its own input, and ends the process before anything is read.
[[noreturn]] void refuse_same_file()
{
    platform::write_error(platform::same_file_line, sizeof platform::same_file_line - 1);
    _exit(2);
}

// Said after the usage screen when gscour.exe was double-clicked.
constexpr char double_click_line[] = "Run this filter from a command prompt, or open gscour.html. Press a key.\n";

// Explorer starts a console program on a console of its own, whose window closes when the program ends, before
// anyone could read the usage screen. Alone on a console with a window and the keyboard on standard input,
// gscour.exe says where it belongs and keeps the window open until a key is pressed.
void hold_own_console()
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD processes[2], mode;
    if (GetConsoleProcessList(processes, 2) != 1 || GetConsoleWindow() == nullptr || !GetConsoleMode(input, &mode))
        return;
    platform::write_error(double_click_line, sizeof double_click_line - 1);
    INPUT_RECORD record;
    DWORD count = 0;
    while (ReadConsoleInputW(input, &record, 1, &count))
        if (count == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown)
            return;
}

}  // namespace

namespace platform {

// Win32 handles know no text mode; standard error, written through the C runtime, keeps the runtime's.
void set_binary_mode() {}

input_kind query_input(file_size& remaining)
{
    const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        fail("standard input", ERROR_INVALID_HANDLE);
    SetLastError(NO_ERROR);
    const DWORD type = GetFileType(handle) & ~static_cast<DWORD>(FILE_TYPE_REMOTE);
    if (type == FILE_TYPE_CHAR)
        return input_kind::device;
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR)
        fail("standard input", GetLastError());
    // A directory is read like a pipe, so that the read fails with Windows' reason, as on POSIX.
    if (type != FILE_TYPE_DISK || is_directory(handle))
        return input_kind::stream;
    // Standard input may be handed over partly read; only the rest is ours.
    LARGE_INTEGER position, length;
    if (!SetFilePointerEx(handle, LARGE_INTEGER{}, &position, FILE_CURRENT) || !GetFileSizeEx(handle, &length))
        fail("standard input", GetLastError());
    remaining = length.QuadPart > position.QuadPart ? static_cast<file_size>(length.QuadPart - position.QuadPart) : 0;
    if (remaining > 0 && output_overwrites_input(handle, length.QuadPart))
        refuse_same_file();
    return input_kind::file;
}

size read_input(unsigned char* buffer, size capacity)
{
    DWORD got = 0;
    if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, call_length(capacity), &got, nullptr)) {
        // This is how a pipe tells that its writer has closed it: the end of the input.
        if (GetLastError() == ERROR_BROKEN_PIPE)
            return 0;
        fail("read error", GetLastError());
    }
    return got;
}

void write_output(const unsigned char* bytes, size count) { write_all(bytes, count); }

void write_error(const char* text, size count)
{
    // Standard error is the last resort; if it fails, nothing is left to tell.
    _write(2, text, static_cast<unsigned>(count));
}

void exit_process(int status)
{
    if (status == 1)
        hold_own_console();
    // A file system may report a failed write only when the file is closed.
    if (status == 0 && !CloseHandle(GetStdHandle(STD_OUTPUT_HANDLE)))
        fail("write error", GetLastError());
    _exit(status);
}

}  // namespace platform
