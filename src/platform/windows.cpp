// The platform on Windows: Win32 handles for standard input and output, so that every failure comes with
// Windows' own reason; standard error goes through the C runtime, whose text mode writes each LF as CR LF and
// the usage screen's bytes of code page 437 as they are.
#include "common.h"
#include "windows_console.h"
#include "windows_io.h"

#include <io.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>
#include <winternl.h>

namespace {

// Windows has no SIGPIPE: when the reader of standard output has gone, gscour ends quietly with the status a
// POSIX shell reports for a program that SIGPIPE (13) ended.
constexpr int reader_gone_status = 128 + 13;

// Writes "gscour: what: reason" and a line feed to standard error and ends the process with status 2.
[[noreturn]] void fail(const char* what, DWORD error)
{
    char reason[256];
    reason[windows_io::describe_error(error, reason, sizeof reason - 1)] = '\0';
    char line[512];
    platform::write_error(line, platform::failure_line(line, what, reason));
    _exit(2);
}

// Writes all count bytes to standard output.
void write_all(const unsigned char* bytes, size count)
{
    DWORD error = 0;
    if (windows_io::write_all(GetStdHandle(STD_OUTPUT_HANDLE), bytes, count, error))
        return;
    // The reader has gone: Windows tells it by the first two, Wine for a POSIX pipe by the third.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED)
        _exit(reader_gone_status);
    fail("write error", error);
}

// Whether handle is a directory, which cannot be read as a file is.
bool is_directory(HANDLE handle)
{
    FILE_BASIC_INFO info;
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &info, sizeof info))
        fail("standard input", GetLastError());
    return (info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Which file a handle is: its volume and file id, and what else it reports of the file, to tell it where the
// volume is not known (0: Wine's for handles it makes from POSIX descriptors).
struct file_identity {
    ULONGLONG volume;
    FILE_ID_128 id;
    LARGE_INTEGER last_write;
    LARGE_INTEGER size;
};

// Tells handle's identity: the 128-bit id, or else the 64-bit index of file systems that have no other.
bool identify(HANDLE handle, file_identity& identity)
{
    FILE_ID_INFO id;
    BY_HANDLE_FILE_INFORMATION information;
    FILE_BASIC_INFO basic;
    identity = file_identity{};
    if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
        identity.volume = id.VolumeSerialNumber;
        identity.id = id.FileId;
    } else if (GetFileInformationByHandle(handle, &information)) {
        identity.volume = information.dwVolumeSerialNumber;
        const ULONGLONG index = (ULONGLONG{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
        memcpy(identity.id.Identifier, &index, sizeof index);
    } else {
        return false;
    }
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) ||
        !GetFileSizeEx(handle, &identity.size))
        return false;
    identity.last_write = basic.LastWriteTime;
    return true;
}

// Whether input and output are one file: the same id on the same volume, or, where a volume is not known, the
// same id, size and time of the last write. Where neither handle tells its identity, nothing can be refused.
bool same_file(HANDLE input, HANDLE output)
{
    file_identity in, out;
    if (!identify(input, in) || !identify(output, out) || memcmp(&in.id, &out.id, sizeof in.id) != 0)
        return false;
    if (in.volume != 0 && out.volume != 0)
        return in.volume == out.volume;
    return in.size.QuadPart == out.size.QuadPart && in.last_write.QuadPart == out.last_write.QuadPart;
}

// Whether every write through handle lands at the file's end: it may append but not write over.
bool appends(HANDLE handle)
{
    IO_STATUS_BLOCK status;
    FILE_ACCESS_INFORMATION access;
    return NT_SUCCESS(NtQueryInformationFile(handle, &status, &access, sizeof access, FileAccessInformation)) &&
           (access.AccessFlags & FILE_APPEND_DATA) != 0 && (access.AccessFlags & FILE_WRITE_DATA) == 0;
}

// The position of handle, a file's.
platform::file_size position_of(HANDLE handle, const char* what)
{
    LARGE_INTEGER position;
    if (!SetFilePointerEx(handle, LARGE_INTEGER{}, &position, FILE_CURRENT))
        fail(what, GetLastError());
    return static_cast<platform::file_size>(position.QuadPart);
}

// Whether input and output, both at position, are one open file: moving the output's position moves the input's
// too. The output's is put back at once; where it cannot be, they count as one.
bool one_open_file(HANDLE input, HANDLE output, platform::file_size position)
{
    LARGE_INTEGER moved, back, now;
    moved.QuadPart = static_cast<LONGLONG>(position + 1);
    back.QuadPart = static_cast<LONGLONG>(position);
    if (!SetFilePointerEx(output, moved, nullptr, FILE_BEGIN))
        return true;
    const bool shared = SetFilePointerEx(input, LARGE_INTEGER{}, &now, FILE_CURRENT) && now.QuadPart == moved.QuadPart;
    return !SetFilePointerEx(output, back, nullptr, FILE_BEGIN) || shared;
}

// What decides whether standard output would overwrite input's file, of length bytes, before it is read.
same_file_facts same_file_facts_of(HANDLE input, platform::file_size input_position, platform::file_size length)
{
    same_file_facts facts{};
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    facts.same_file = GetFileType(output) == FILE_TYPE_DISK && same_file(input, output);
    if (!facts.same_file)
        return facts;
    facts.output_appends = appends(output);
    facts.input_position = input_position;
    facts.input_size = length;
    facts.output_position = position_of(output, "standard output");
    facts.one_open_file = facts.output_position == input_position && one_open_file(input, output, input_position);
    return facts;
}

// Said after the usage screen when gscour.exe was double-clicked.
constexpr char double_click_line[] = "Run this filter from a command prompt, or open gscour.html. Press a key.\n";

// Explorer starts a console program on a console of its own, whose window closes when the program ends, before
// anyone could read the usage screen. A person double-clicked where gscour.exe has no argument at all and is alone
// on that console.
bool double_clicked() { return __argc == 1 && alone_on_own_console(); }

// Double-clicked, gscour.exe says where it belongs and keeps the window open until a key is pressed, or for a
// minute at most.
void hold_own_console()
{
    if (!double_clicked())
        return;
    platform::write_error(double_click_line, sizeof double_click_line - 1);
    wait_for_key();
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
    LARGE_INTEGER length;
    const file_size position = position_of(handle, "standard input");
    if (!GetFileSizeEx(handle, &length))
        fail("standard input", GetLastError());
    const auto size = static_cast<file_size>(length.QuadPart);
    remaining = size > position ? size - position : 0;
    refuse_same_file(same_file_facts_of(handle, position, size));
    return input_kind::file;
}

size read_input(unsigned char* buffer, size capacity)
{
    DWORD got = 0;
    if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, windows_io::call_length(capacity), &got, nullptr)) {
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
