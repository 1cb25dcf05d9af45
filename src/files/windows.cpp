// gscour-files on Windows: Win32 calls on wide-character paths, each made absolute and prefixed with \\?\ so that
// it may be longer than MAX_PATH; the arguments' * and ? expanded here, as cmd.exe leaves them; items dropped on
// the program in Explorer converted into a folder beside them.
#include "../platform/windows_console.h"
#include "../platform/windows_io.h"
#include "operand_list.h"
#include "platform.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

// Stores code as the failure, for describe_error, and gives false.
bool failed(platform::error& failure, DWORD code = GetLastError())
{
    failure.code = code;
    return false;
}

HANDLE as_handle(platform::handle which) { return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(which)); }
platform::handle as_file(HANDLE opened) { return static_cast<platform::handle>(reinterpret_cast<INT_PTR>(opened)); }

// The driver's messages are UTF-8 (names shown safely, any lone surrogate escaped); Windows' names are wide.
using windows_io::narrow;
using windows_io::widen;

// The path that Windows opens for path: absolute, with \\?\ (\\?\UNC\ for a share) before it. Empty for a device
// name (CON, NUL, COM1.txt), which is never opened.
std::wstring extended_path(const wchar_t* path)
{
    if (wcsncmp(path, L"\\\\?\\", 4) == 0)
        return path;
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(path, static_cast<DWORD>(full.size()), &full[0], nullptr);
        if (length == 0)
            return path;  // what then opens it fails with Windows' reason
        const bool fits = length < full.size();
        full.resize(length);
        if (fits)
            break;
    }
    if (full.compare(0, 4, L"\\\\.\\") == 0)
        return std::wstring();
    if (full.compare(0, 2, L"\\\\") == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

bool has_wildcard(const wchar_t* text) { return wcspbrk(text, L"*?") != nullptr; }

// A wildcard that matched nothing, or stands where Windows takes none, names no file.
DWORD missing_or(DWORD error, const wchar_t* path) { return has_wildcard(path) ? ERROR_FILE_NOT_FOUND : error; }

bool is_missing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
           error == ERROR_BAD_NETPATH;
}

// Whether a reparse point stands for another name (a symbolic link, a junction, a mount point): a link, never
// followed unless asked. Other reparse points (OneDrive's files on demand, deduplicated files) are the file
// itself. Wine tells no tag (0) for the links it shows.
bool is_link(DWORD attributes, DWORD tag)
{
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && (tag == 0 || IsReparseTagNameSurrogate(tag));
}

// Whether the open handle is a link.
bool is_link(HANDLE opened)
{
    FILE_ATTRIBUTE_TAG_INFO info;
    if (!GetFileInformationByHandleEx(opened, FileAttributeTagInfo, &info, sizeof info))
        return false;
    return is_link(info.FileAttributes, info.ReparseTag);
}

unsigned long long as_number(LARGE_INTEGER value) { return static_cast<unsigned long long>(value.QuadPart); }

// The status of an open handle.
bool status_of(HANDLE opened, platform::file_status& status, platform::error& failure)
{
    BY_HANDLE_FILE_INFORMATION info;
    FILE_BASIC_INFO basic;
    if (GetFileType(opened) != FILE_TYPE_DISK) {
        status = platform::file_status{};
        status.kind = platform::entry_kind::device;
        return true;
    }
    if (!GetFileInformationByHandle(opened, &info) ||
        !GetFileInformationByHandleEx(opened, FileBasicInfo, &basic, sizeof basic))
        return failed(failure);
    status.kind = is_link(opened)                                           ? platform::entry_kind::link
                  : (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? platform::entry_kind::folder
                                                                            : platform::entry_kind::file;
    status.identity.volume = info.dwVolumeSerialNumber;
    status.identity.index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    status.bytes = (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    status.links = info.nNumberOfLinks;
    status.modified = as_number(basic.LastWriteTime);
    status.changed = as_number(basic.ChangeTime);
    return true;
}

// Opens path with access, letting others share it as share says, following a link at its end only when
// follow_links; a folder opens too.
HANDLE open_path(const wchar_t* path, DWORD access, DWORD share, bool follow_links, DWORD& error)
{
    const std::wstring full = extended_path(path);
    if (full.empty()) {
        error = ERROR_BAD_DEVICE;
        return INVALID_HANDLE_VALUE;
    }
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow_links ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    HANDLE opened = CreateFileW(full.c_str(), access, share, nullptr, OPEN_EXISTING, flags, nullptr);
    // A reparse point that is no link is opened as the file it is.
    FILE_ATTRIBUTE_TAG_INFO info;
    if (opened != INVALID_HANDLE_VALUE && !follow_links &&
        GetFileInformationByHandleEx(opened, FileAttributeTagInfo, &info, sizeof info) &&
        (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && !is_link(info.FileAttributes, info.ReparseTag)) {
        CloseHandle(opened);
        opened = CreateFileW(full.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    }
    error = opened == INVALID_HANDLE_VALUE ? missing_or(GetLastError(), path) : 0;
    return opened;
}

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The attributes that a file converted in place keeps; the others (compressed, sparse, encrypted) are the file
// system's own.
constexpr DWORD kept_attributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Sets or clears the read-only attribute of path; true when it was set before.
bool set_read_only(const wchar_t* path, bool read_only)
{
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    const DWORD wanted =
        read_only ? attributes | FILE_ATTRIBUTE_READONLY : attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if (wanted != attributes)
        SetFileAttributesW(path, wanted == 0 ? FILE_ATTRIBUTE_NORMAL : wanted);
    return (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// The threads of start_threads, joined by join_threads.
std::vector<HANDLE> threads;
void (*thread_work)(size);

SRWLOCK the_lock = SRWLOCK_INIT;
CONDITION_VARIABLE the_signals[platform::signal_count] = {CONDITION_VARIABLE_INIT, CONDITION_VARIABLE_INIT};

// Whether handle is a console, which takes text as characters rather than bytes.
bool is_console(HANDLE opened)
{
    DWORD mode;
    return GetConsoleMode(opened, &mode) != 0;
}

// An open folder: its one full path, with a separator after it, which every step of a file in it uses. The
// working folder's is empty: a path from there is made full on its own.
struct open_folder_path {
    std::wstring full;
};

open_folder_path working;

const open_folder_path& folder_of(platform::folder which)
{
    return *reinterpret_cast<const open_folder_path*>(static_cast<INT_PTR>(which));
}

platform::folder as_folder(const open_folder_path* which)
{
    return static_cast<platform::folder>(reinterpret_cast<INT_PTR>(which));
}

// The path of the entry name in the folder within.
std::wstring entry_path(platform::folder within, const wchar_t* name)
{
    const open_folder_path& folder = folder_of(within);
    return folder.full.empty() ? std::wstring(name) : folder.full + name;
}

using platform::entry_kind;
using platform::error;
using platform::file_status;
using platform::handle;
using platform::no_handle;
using platform::path_capacity;
using platform::path_char;

bool inspect_path(const path_char* path, bool follow_links, file_status& status, error& failure)
{
    DWORD code = 0;
    const HANDLE opened = open_path(path, FILE_READ_ATTRIBUTES, share_all, follow_links, code);
    if (opened == INVALID_HANDLE_VALUE) {
        status = file_status{};
        if (code == ERROR_BAD_DEVICE) {
            status.kind = entry_kind::device;
            return true;
        }
        if (is_missing(code))
            return true;
        return failed(failure, code);
    }
    const bool known = status_of(opened, status, failure);
    CloseHandle(opened);
    return known;
}

}  // namespace

namespace platform {

folder working_folder() { return as_folder(&working); }

bool open_folder(folder parent, const path_char* name, bool follow_links, folder& opened, file_status& status,
                 error& failure)
{
    const std::wstring path = entry_path(parent, name);
    if (!inspect_path(path.c_str(), follow_links, status, failure))
        return false;
    if (status.kind != entry_kind::folder)
        return failed(failure, status.kind == entry_kind::missing ? ERROR_PATH_NOT_FOUND : ERROR_DIRECTORY);
    std::wstring full = extended_path(path.c_str());
    if (full.back() != L'\\')
        full += L'\\';
    opened = as_folder(new open_folder_path{full});
    return true;
}

bool open_parent(const path_char* path, folder& opened, path_char* name, error& failure)
{
    const std::wstring full = extended_path(path);
    if (full.empty())
        return failed(failure, ERROR_BAD_DEVICE);
    const size_t cut = full.find_last_of(L'\\') + 1;
    std::copy(full.c_str() + cut, full.c_str() + full.size() + 1, name);
    opened = as_folder(new open_folder_path{full.substr(0, cut)});
    return true;
}

void close_folder(folder which)
{
    if (which != working_folder() && which != no_folder)
        delete &folder_of(which);
}

bool inspect(folder parent, const path_char* name, bool follow_links, file_status& status, error& failure)
{
    return inspect_path(entry_path(parent, name).c_str(), follow_links, status, failure);
}

bool resolve_link(const path_char* path, path_char* target, error& failure)
{
    DWORD code = 0;
    const HANDLE opened = open_path(path, FILE_READ_ATTRIBUTES, share_all, true, code);
    if (opened == INVALID_HANDLE_VALUE)
        return failed(failure, code);
    const DWORD length =
        GetFinalPathNameByHandleW(opened, target, static_cast<DWORD>(path_capacity), FILE_NAME_NORMALIZED);
    const DWORD error = length == 0 ? GetLastError() : length >= path_capacity ? ERROR_FILENAME_EXCED_RANGE : 0;
    CloseHandle(opened);
    return error == 0 || failed(failure, error);
}

// Readers are let in beside, and a rename or deletion, but no writer: while the file is converted no one changes
// it, and one that another program has open for writing is not opened.
bool open_input(folder parent, const path_char* name, bool follow_links, handle& opened, file_status& status,
                error& failure)
{
    DWORD code = 0;
    const std::wstring path = entry_path(parent, name);
    const HANDLE input = open_path(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, follow_links, code);
    if (input == INVALID_HANDLE_VALUE) {
        if (code == ERROR_BAD_DEVICE) {
            // A device name is reported as one and never opened.
            status = file_status{};
            status.kind = entry_kind::device;
            opened = no_handle;
            return true;
        }
        return failed(failure, code);
    }
    if (!status_of(input, status, failure)) {
        CloseHandle(input);
        return false;
    }
    opened = as_file(input);
    return true;
}

bool read_file(handle from, unsigned char* buffer, size capacity, size& got, error& failure)
{
    DWORD read = 0;
    if (!ReadFile(as_handle(from), buffer, windows_io::call_length(capacity), &read, nullptr))
        return failed(failure);
    got = read;
    return true;
}

bool read_from(handle from, file_size offset, error& failure)
{
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(as_handle(from), position, nullptr, FILE_BEGIN) || failed(failure);
}

// Makes a temporary file of a name of its own, after tag, in the folder into by make(path), given its full path,
// which fails with ERROR_FILE_EXISTS or ERROR_ALREADY_EXISTS where the name is taken; stores the name.
template <typename maker>
bool make_temporary(folder into, const char* tag, path_char* name, maker make, error& failure)
{
    static volatile LONG counter = 0;
    for (;;) {
        const std::wstring own = widen(temporary_prefix, sizeof temporary_prefix - 1) + widen(tag, std::strlen(tag)) +
                                 std::to_wstring(GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(InterlockedIncrement(&counter)) + L".tmp";
        const std::wstring path = entry_path(into, own.c_str());
        if (path.size() >= path_capacity || own.size() >= temporary_name_capacity)
            return failed(failure, ERROR_FILENAME_EXCED_RANGE);
        if (make(path.c_str())) {
            std::copy(own.c_str(), own.c_str() + own.size() + 1, name);
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            return failed(failure);
    }
}

// Windows has no nameless files: each temporary file has its name from the start.
bool create_temporary(folder into, bool, unsigned, const char* tag, path_char* name, handle& created,
                      unsigned& made_with, error& failure)
{
    made_with = 0;
    return make_temporary(
        into, tag, name,
        [&created](const wchar_t* path) {
            // Its security descriptor is its folder's, as for any new file there; replace gives it the original's.
            const HANDLE opened = CreateFileW(path, GENERIC_READ | GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            created = as_file(opened);
            return opened != INVALID_HANDLE_VALUE;
        },
        failure);
}

// Windows keeps permissions in security descriptors, which a new file takes from its folder.
bool takes_asked_permissions(folder) { return false; }

// NTFS and FAT take two names that differ only in case for one.
bool may_fold_names(folder) { return true; }

// Never called: create_temporary makes no nameless file here.
bool name_temporary(folder, handle, const char*, path_char*, error& failure)
{
    return failed(failure, ERROR_NOT_SUPPORTED);
}

link_result link_temporary(folder from, const path_char* name, folder into, const char* tag, path_char* temporary,
                           error& failure)
{
    const std::wstring existing = extended_path(entry_path(from, name).c_str());
    if (existing.empty())
        return failed(failure, ERROR_BAD_DEVICE), link_result::failed;
    if (make_temporary(
            into, tag, temporary,
            [&existing](const wchar_t* path) { return CreateHardLinkW(path, existing.c_str(), nullptr) != 0; },
            failure))
        return link_result::linked;
    // FAT and exFAT have no hard links; NTFS keeps up to 1024 of one file, on one volume.
    switch (failure.code) {
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SAME_DEVICE:
    case ERROR_TOO_MANY_LINKS:
    case ERROR_ACCESS_DENIED: return link_result::not_possible;
    default: return link_result::failed;
    }
}

bool write_file(handle to, const unsigned char* bytes, size count, error& failure)
{
    DWORD code = 0;
    return windows_io::write_all(as_handle(to), bytes, count, code) || failed(failure, code);
}

// Windows keeps a file's permissions in its security descriptor, which ReplaceFileW carries over, and marks it
// read-only by an attribute: a copy keeps that and the modification time; everything adds the other attributes
// and the creation and access times.
// The owner is in the security descriptor too: Windows keeps it whatever the user, so none is refused.
metadata_result copy_metadata(handle from, const file_status&, handle to, metadata_kept which, unsigned, error& failure)
{
    const bool everything = which != metadata_kept::copy;
    FILE_BASIC_INFO original, kept{};
    if (!GetFileInformationByHandleEx(as_handle(from), FileBasicInfo, &original, sizeof original))
        return failed(failure), metadata_result::failed;
    kept.LastWriteTime = original.LastWriteTime;
    kept.FileAttributes = original.FileAttributes & (everything ? kept_attributes : FILE_ATTRIBUTE_READONLY);
    if (everything) {
        kept.CreationTime = original.CreationTime;
        kept.LastAccessTime = original.LastAccessTime;
    }
    if (kept.FileAttributes == 0)
        kept.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!SetFileInformationByHandle(as_handle(to), FileBasicInfo, &kept, sizeof kept))
        return failed(failure), metadata_result::failed;
    return metadata_result::kept;
}

// FlushFileBuffers alone writes a file's bytes to the disk.
void start_flush(handle) {}

bool flush_file(handle to, error& failure) { return FlushFileBuffers(as_handle(to)) || failed(failure); }

bool identify(handle of, file_identity& identity, error& failure)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(as_handle(of), &info))
        return failed(failure);
    identity.volume = info.dwVolumeSerialNumber;
    identity.index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

bool inspect_open(handle of, file_status& status, error& failure) { return status_of(as_handle(of), status, failure); }

bool close_file(handle which, error& failure)
{
    return which == no_handle || CloseHandle(as_handle(which)) || failed(failure);
}

// No handler of a stop looks for temporary files here, so nothing needs holding back.
void hold_stops() {}
void let_stops_come() {}

// ReplaceFileW keeps the target's attributes and security descriptor; a read-only target it cannot replace, so
// that is made writable for the moment, and read-only again if the replacement fails. The converted text is made
// writable too: Wine opens it for writing, which a read-only file refuses to anyone but root. The result is
// read-only where the converted text was made so (by copy_metadata), whatever the target's attributes were.
bool replace(folder within, const path_char* temporary, const path_char* target, error& failure)
{
    const std::wstring from = extended_path(entry_path(within, temporary).c_str());
    const std::wstring to = extended_path(entry_path(within, target).c_str());
    if (from.empty() || to.empty())
        return failed(failure, ERROR_BAD_DEVICE);
    if (GetFileAttributesW(to.c_str()) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND)
        return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) || failed(failure);
    const DWORD converted = GetFileAttributesW(from.c_str());
    const bool read_only = set_read_only(to.c_str(), false);
    // The old file may live on under another name (a backup, made as a hard link of it): a handle of its own, which
    // follows it, gives it its read-only mark back.
    const HANDLE old = read_only ? CreateFileW(to.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, share_all,
                                               nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr)
                                 : INVALID_HANDLE_VALUE;
    set_read_only(from.c_str(), false);
    const bool replaced = ReplaceFileW(to.c_str(), from.c_str(), nullptr, 0, nullptr, nullptr) != 0;
    const DWORD error = GetLastError();
    if (replaced)
        set_read_only(to.c_str(), converted != INVALID_FILE_ATTRIBUTES && (converted & FILE_ATTRIBUTE_READONLY) != 0);
    FILE_BASIC_INFO marked;
    if (old != INVALID_HANDLE_VALUE && GetFileInformationByHandleEx(old, FileBasicInfo, &marked, sizeof marked)) {
        marked.FileAttributes |= FILE_ATTRIBUTE_READONLY;
        SetFileInformationByHandle(old, FileBasicInfo, &marked, sizeof marked);
    }
    if (old != INVALID_HANDLE_VALUE)
        CloseHandle(old);
    if (replaced)
        return true;
    if (read_only && old == INVALID_HANDLE_VALUE)
        set_read_only(to.c_str(), true);
    return failed(failure, error);
}

// MoveFileExW leaves the file as it is; a read-only target it cannot replace, so that is made writable for the
// moment, and read-only again if the move fails.
bool put_as_is(folder within, const path_char* temporary, const path_char* target, error& failure)
{
    const std::wstring from = extended_path(entry_path(within, temporary).c_str());
    const std::wstring to = extended_path(entry_path(within, target).c_str());
    if (from.empty() || to.empty())
        return failed(failure, ERROR_BAD_DEVICE);
    const bool read_only = set_read_only(to.c_str(), false);
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD error = GetLastError();
    if (read_only)
        set_read_only(to.c_str(), true);
    return failed(failure, error);
}

bool place_new(folder within, const path_char* temporary, handle, const path_char* target, bool& taken, error& failure)
{
    taken = false;
    const std::wstring from = extended_path(entry_path(within, temporary).c_str());
    const std::wstring to = extended_path(entry_path(within, target).c_str());
    if (from.empty() || to.empty())
        return failed(failure, ERROR_BAD_DEVICE);
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD error = GetLastError();
    // Wine 5 looks for a file at the name by opening it for writing, which a read-only one refuses to anyone but
    // root: denied where a file has the name is the name taken, and the long way (replace) makes it writable.
    taken = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ||
            (error == ERROR_ACCESS_DENIED && GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES);
    return failed(failure, error);
}

bool remove_file(folder within, const path_char* name, error& failure)
{
    const std::wstring full = extended_path(entry_path(within, name).c_str());
    if (DeleteFileW(full.c_str()))
        return true;
    // A temporary file given the original's read-only attribute.
    if (GetLastError() == ERROR_ACCESS_DENIED && set_read_only(full.c_str(), false) && DeleteFileW(full.c_str()))
        return true;
    return failed(failure);
}

// A new folder takes its security descriptor from its parent, as any new folder there does.
bool make_folder(folder parent, const path_char* name, const file_status*, folder& made, error& failure)
{
    const std::wstring full = extended_path(entry_path(parent, name).c_str());
    if (full.empty())
        return failed(failure, ERROR_BAD_DEVICE);
    if (!CreateDirectoryW(full.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return failed(failure);
    // What is there already must be a folder, not a link to one, which would lead the copies elsewhere.
    file_status status;
    if (!open_folder(parent, name, false, made, status, failure)) {
        if (failure.code == ERROR_DIRECTORY)
            failure.code = ERROR_FILE_EXISTS;
        return false;
    }
    return true;
}

// A folder opens only with FILE_FLAG_BACKUP_SEMANTICS; a link put in its place meanwhile is itself dated, never
// what it names.
bool set_folder_times(folder which, const file_status& original, error& failure)
{
    std::wstring full = folder_of(which).full;
    if (full.size() > 1 && full.back() == L'\\')
        full.pop_back();
    const HANDLE opened = CreateFileW(full.c_str(), FILE_WRITE_ATTRIBUTES, share_all, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return failed(failure);
    FILETIME modified;
    modified.dwLowDateTime = static_cast<DWORD>(original.modified);
    modified.dwHighDateTime = static_cast<DWORD>(original.modified >> 32);
    const bool set = SetFileTime(opened, nullptr, nullptr, &modified) != 0;
    const DWORD error = GetLastError();
    CloseHandle(opened);
    return set || failed(failure, error);
}

bool list_folder(folder listed, name_taker take, void* context, error& failure)
{
    const std::wstring full = folder_of(listed).full;
    WIN32_FIND_DATAW found;
    const HANDLE search =
        FindFirstFileExW((full + L"*").c_str(), FindExInfoStandard, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return failed(failure);
    DWORD error = 0;  // 0: the taker stopped the listing
    for (;;) {
        const wchar_t* name = found.cFileName;
        const DWORD attributes = found.dwFileAttributes;
        const entry_kind kind = is_link(attributes, found.dwReserved0)         ? entry_kind::link
                                : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? entry_kind::folder
                                : (attributes & FILE_ATTRIBUTE_DEVICE) != 0    ? entry_kind::device
                                                                               : entry_kind::file;
        if (wcscmp(name, L".") != 0 && wcscmp(name, L"..") != 0 && !take(context, name, kind))
            break;
        if (!FindNextFileW(search, &found)) {
            error = GetLastError();
            break;
        }
    }
    FindClose(search);
    return error == ERROR_NO_MORE_FILES || error == 0 || failed(failure, error);
}

void* more_memory(void* block, size count) { return realloc(block, count); }

void release_memory(void* block) { free(block); }

size describe_error(const error& failure, char* text, size capacity)
{
    return windows_io::describe_error(static_cast<DWORD>(failure.code), text, capacity);
}

size usable_processors()
{
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0)
        return 1;
    size count = 0;
    for (; process != 0; process &= process - 1)
        ++count;
    return count;
}

size start_threads(size count, void (*work)(size index))
{
    thread_work = work;
    if (count > most_threads)
        count = most_threads;
    for (size index = 0; index < count; ++index) {
        const HANDLE thread = CreateThread(
            nullptr, 0,
            [](void* parameter) -> DWORD {
                thread_work(reinterpret_cast<size>(parameter));
                return 0;
            },
            reinterpret_cast<void*>(index), 0, nullptr);
        if (thread == nullptr)
            return index;
        threads.push_back(thread);
    }
    return count;
}

void join_threads()
{
    for (const HANDLE thread : threads) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    threads.clear();
}

void lock() { AcquireSRWLockExclusive(&the_lock); }
void unlock() { ReleaseSRWLockExclusive(&the_lock); }
void wait_for_signal(size which) { SleepConditionVariableSRW(&the_signals[which], &the_lock, INFINITE, 0); }
void signal_one(size which) { WakeConditionVariable(&the_signals[which]); }
void signal_all(size which) { WakeAllConditionVariable(&the_signals[which]); }

unsigned long long milliseconds() { return GetTickCount64(); }

bool error_is_terminal() { return is_console(GetStdHandle(STD_ERROR_HANDLE)); }

void write_error(const char* text, size count)
{
    // Standard error is the last resort: if it fails, nothing is left to tell.
    DWORD ignored;
    windows_io::write_text(GetStdHandle(STD_ERROR_HANDLE), text, count, ignored);
}

bool write_output(const char* text, size count, error& failure)
{
    DWORD code = 0;
    return windows_io::write_text(GetStdHandle(STD_OUTPUT_HANDLE), text, count, code) || failed(failure, code);
}

}  // namespace platform

namespace {

// Orders names as Explorer lists them by name, ignoring case, whatever order the file system returns them in.
bool before_by_name(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_LESS_THAN;
}

bool same_letter(wchar_t a, wchar_t b) { return CompareStringOrdinal(&a, 1, &b, 1, TRUE) == CSTR_EQUAL; }

// Whether name matches pattern, * standing for any run of characters and ? for any one, ignoring case.
bool matches_pattern(const wchar_t* name, const wchar_t* pattern)
{
    const wchar_t *star = nullptr, *resume = nullptr;
    while (*name != L'\0') {
        if (*pattern == L'*') {
            star = ++pattern;
            resume = name;
        } else if (*pattern == L'?' || (*pattern != L'\0' && same_letter(*pattern, *name))) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            pattern = star;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == L'*')
        ++pattern;
    return *pattern == L'\0';
}

// Adds to words what argument stands for: itself, or where its last part holds * or ?, the names that match in
// order of name, "." and ".." left out. A pattern that matches nothing stays as it is, so that its error names it.
// Windows also matches a pattern against each name's short 8.3 form, so that *.txt finds data.txtx by its
// DATA~1.TXT: a name that matches only that way is left out. Windows' own readings (*.* for every name, *. for
// a name with no dot) stay.
void expand_argument(const std::wstring& argument, std::vector<std::wstring>& words)
{
    const size_t cut = argument.find_last_of(L"\\/:");
    const std::wstring folder = cut == std::wstring::npos ? std::wstring() : argument.substr(0, cut + 1);
    const wchar_t* const pattern = argument.c_str() + folder.size();
    WIN32_FIND_DATAW found;
    const HANDLE search =
        has_wildcard(folder.c_str()) || argument.compare(0, 4, L"\\\\?\\") == 0
            ? INVALID_HANDLE_VALUE
            : FindFirstFileExW(argument.c_str(), FindExInfoStandard, &found, FindExSearchNameMatch, nullptr, 0);
    std::vector<std::wstring> matches;
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const bool by_short_name = found.cAlternateFileName[0] != L'\0' &&
                                       !matches_pattern(found.cFileName, pattern) &&
                                       matches_pattern(found.cAlternateFileName, pattern);
            if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0 && !by_short_name)
                matches.push_back(folder + found.cFileName);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    if (matches.empty())
        matches.push_back(argument);
    std::sort(matches.begin(), matches.end(), before_by_name);
    words.insert(words.end(), matches.begin(), matches.end());
}

}  // namespace

namespace platform {

bool expand_patterns(operand_list& operands)
{
    // The names that patterns stand for, kept for the run: a deque keeps each where it is as more are added.
    static std::deque<std::wstring> matched;
    std::vector<const wchar_t*> expanded;
    for (size at = 0; at < operands.count; ++at) {
        const wchar_t* operand = operands.given[at];
        if (!has_wildcard(operand)) {
            expanded.push_back(operand);
            continue;
        }
        std::vector<std::wstring> words;
        expand_argument(operand, words);
        for (std::wstring& word : words) {
            matched.push_back(std::move(word));
            expanded.push_back(matched.back().c_str());
        }
    }
    operands.count = 0;
    for (const wchar_t* operand : expanded)
        if (!operands.add(operand))
            return false;
    return true;
}

}  // namespace platform

namespace {

// Whether Explorer started the program for items dropped on it: every argument is an absolute path, and the
// program is the only process on its console, which Explorer made for it, with a window to read, and which is its
// standard input, output and error. A program that starts it gives it a redirection or shares its console.
bool started_by_drop(int count, wchar_t** arguments)
{
    if (count < 2)
        return false;
    for (int i = 1; i < count; ++i) {
        const wchar_t* a = arguments[i];
        const wchar_t drive = static_cast<wchar_t>(a[0] | 0x20);
        if (!(a[0] == L'\\' && a[1] == L'\\') && !(drive >= L'a' && drive <= L'z' && a[1] == L':' && a[2] == L'\\'))
            return false;
    }
    return alone_on_own_console();
}

// Whether the dropped item is the folder plain itself, as a second drop with everything in the folder picked
// (Ctrl+A) holds it.
bool is_plain_folder(std::wstring item, const std::wstring& plain)
{
    while (item.size() > 3 && item.back() == L'\\')
        item.pop_back();
    return CompareStringOrdinal(item.data(), static_cast<int>(item.size()), plain.data(),
                                static_cast<int>(plain.size()), TRUE) == CSTR_EQUAL;
}

// The arguments of a drop: every item, folders walked, converted into copies in the folder plain beside the
// first, each named as it is done; plain itself is left out with a note.
std::vector<std::wstring> drop_arguments(int count, wchar_t** arguments, std::wstring& plain)
{
    std::wstring first = arguments[1];
    while (first.size() > 3 && first.back() == L'\\')
        first.pop_back();
    plain = first.substr(0, first.find_last_of(L'\\') + 1) + L"plain";
    std::vector<std::wstring> words{arguments[0], L"-r", L"-v", L"-o", plain};
    for (int i = 1; i < count; ++i) {
        if (!is_plain_folder(arguments[i], plain)) {
            words.push_back(arguments[i]);
            continue;
        }
        const std::string note =
            "gscour-files: " + narrow(plain.data(), plain.size()) + ": skipped: the folder of the plain copies\n";
        platform::write_error(note.data(), note.size());
    }
    return words;
}

// What the window of a drop says last, after the list.
void say_where(const std::wstring& plain, int status)
{
    const std::string where = narrow(plain.data(), plain.size());
    const std::string line = (status == 0 ? "Done: the plain copies are in " + where + "\n"
                                          : "Some items failed (see above); the plain copies are in " + where + "\n") +
                             "Press a key to close this window.\n";
    platform::write_error(line.data(), line.size());
}

}  // namespace

int wmain(int count, wchar_t** arguments)
{
    std::wstring plain;
    const bool dropped = started_by_drop(count, arguments);
    const std::vector<std::wstring> words =
        dropped ? drop_arguments(count, arguments, plain) : std::vector<std::wstring>(arguments, arguments + count);
    platform::error ignored;
    if (dropped)
        CreateDirectoryW(extended_path(plain.c_str()).c_str(),
                         nullptr);  // the driver's own failure to write there tells why
    std::vector<const wchar_t*> pointers;
    for (const std::wstring& word : words)
        pointers.push_back(word.c_str());
    pointers.push_back(nullptr);
    int status = run_gscour_files(static_cast<int>(words.size()), pointers.data());
    if (dropped) {
        say_where(plain, status);
        FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
        wait_for_key();
    }
    // A file system may report a failed write only when the file is closed.
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (GetFileType(output) == FILE_TYPE_DISK && !CloseHandle(output) && status == 0) {
        char reason[256];
        const std::string line =
            "gscour-files: write error: " +
            std::string(reason, platform::describe_error({GetLastError()}, reason, sizeof reason)) + "\n";
        platform::write_error(line.data(), line.size());
        status = 2;
    }
    return status;
}
