// What gscour-files needs from the operating system: files, folders, threads and the console. The driver
// (gscour_files.cpp and the units beside it) is plain C++ and calls only this; each platform implements it in one
// file beside it (posix.cpp, windows.cpp). Calls that can fail return false and store the system's own error in
// an error, which describe_error turns into the system's words; none of them writes a message itself.
#ifndef GSCOUR_FILES_PLATFORM_H
#define GSCOUR_FILES_PLATFORM_H

#include "../size.h"

struct operand_list;

namespace platform {

// Paths are the platform's own: bytes on POSIX, wide characters (UTF-16) on Windows, always ending in a NUL.
// A path the driver builds never holds more than path_capacity units, its NUL included.
#if defined(_WIN32)
using path_char = wchar_t;
inline constexpr path_char separator = L'\\';
inline constexpr size path_capacity = 32768;
#else
using path_char = char;
inline constexpr path_char separator = '/';
inline constexpr size path_capacity = 4096;
#endif

using file_size = unsigned long long;

// An open file: a descriptor on POSIX, a HANDLE on Windows; no_handle for none.
using handle = long long;
inline constexpr handle no_handle = -1;

// The system's code for a failure: errno on POSIX, GetLastError() on Windows.
struct error {
    unsigned long code = 0;
};

// What a name stands for, never following a link unless a call says so. Windows gives link for a symbolic
// link or a junction, device for a device name.
enum class entry_kind { missing, file, folder, link, device, fifo, socket };

// Which file a name stands for: the device and inode on POSIX, the volume serial number and file index on Windows.
// Two names with equal identities are the same file.
struct file_identity {
    unsigned long long volume = 0;
    unsigned long long index = 0;
};

inline bool operator==(const file_identity& a, const file_identity& b)
{
    return a.volume == b.volume && a.index == b.index;
}

// What the driver knows of a file. modified and changed are the platform's stamps of the last change of the
// contents and of the file's status (ctime on POSIX, ChangeTime on Windows), compared only for equality: a file
// whose identity, size, modified or changed differ from before has changed. accessed is the time it was last read,
// in the platform's own unit as modified is. permissions are the mode bits on POSIX (07777), 0 on Windows.
struct file_status {
    entry_kind kind = entry_kind::missing;
    file_identity identity;
    file_size bytes = 0;
    unsigned long long links = 0;  // hard links to the file
    unsigned long long modified = 0;
    unsigned long long accessed = 0;
    unsigned long long changed = 0;
    unsigned permissions = 0;
    unsigned long long owner = 0;  // the user and group IDs on POSIX, 0 on Windows
    unsigned long long group = 0;
};

// An open folder, which every step on an entry in it starts from: a descriptor on POSIX; on Windows the
// folder's one full path, which every step of a file in it uses. no_folder for none.
using folder = long long;
inline constexpr folder no_folder = -1;

// The folder the process started in, from which the paths given on the command line are reached; never closed.
folder working_folder();

// Opens the folder that name stands for in parent (from the working folder, name may be a path of several parts,
// reached as it names them), never through a link at its end unless follow_links, and stores its status.
// Anything but a folder fails with "Not a directory".
bool open_folder(folder parent, const path_char* name, bool follow_links, folder& opened, file_status& status,
                 error& failure);

// Opens the folder that holds the last part of path (a path given on the command line, whose earlier parts are
// reached as it names them) and copies that last part into name (path_capacity units).
bool open_parent(const path_char* path, folder& opened, path_char* name, error& failure);

// Closes a folder that open_folder, open_parent or make_folder opened.
void close_folder(folder which);

// The status of what name stands for in parent, following a link at its end only when follow_links. A name
// that stands for nothing gives kind missing and true; false only for another failure (permission denied).
bool inspect(folder parent, const path_char* name, bool follow_links, file_status& status, error& failure);

// The path that the symbolic link at path (a path given on the command line) finally names, with every link
// resolved, into target (path_capacity units).
bool resolve_link(const path_char* path, path_char* target, error& failure);

// Opens the regular file name in parent for reading, following a link at its end only when follow_links, and
// stores its status. It must never wait: a FIFO or device put there since the walk saw a file is opened without
// blocking (O_NONBLOCK) and reported by the status's kind, and the driver closes it unread.
bool open_input(folder parent, const path_char* name, bool follow_links, handle& opened, file_status& status,
                error& failure);

// Reads up to capacity bytes into buffer, storing how many in got (0 only at the end of the file).
bool read_file(handle from, unsigned char* buffer, size capacity, size& got, error& failure);

// Moves the reading of an open file to offset bytes from its start.
bool read_from(handle from, file_size offset, error& failure);

// Creates a new, empty file for writing in the folder into (on POSIX readable and writable by its owner alone;
// on Windows with its folder's security, as any new file there, until replace gives it the target's, where there
// is one), with a name of its own that no other file has, which it stores in name (temporary_name_capacity
// units). The name starts with temporary_prefix, so that a user who finds one left by a killed run knows whose it
// is, and a walk skips it, then tag (letters, digits and '-', shorter than temporary_tag_capacity), which tells the
// runs that share a tree whose it is. A stop by a signal removes it until replace or remove_file is called for it.
// Where nameless and the system can (O_TMPFILE on Linux), the file has no name at all (name empty): it lives while
// created stays open, and place_new or name_temporary give it one, so that no stop or crash leaves it behind.
// Seen by nobody until it is whole, a nameless file is made with the permission bits of permissions (07777, of
// which the set-ID and sticky bits are left out, as they must follow the owner) where they are not 0, less the
// umask, which it stores in made_with for copy_metadata; made_with is 0 where the bits are not known that way.
inline constexpr char temporary_prefix[] = ".gscour-files-";
inline constexpr size temporary_tag_capacity = 24;
inline constexpr size temporary_name_capacity = 48;
bool create_temporary(folder into, bool nameless, unsigned permissions, const char* tag, path_char* name,
                      handle& created, unsigned& made_with, error& failure);

// Whether a file made in the folder within gets the permission bits it is made with, less the umask: on Linux
// where the folder has no default ACL, which would give new files bits of its own; false where that cannot be told.
bool takes_asked_permissions(folder within);

// Whether the file system of the folder within may take two different names for one entry (folding their case,
// normalising their Unicode): false only where it is known never to (on Linux tmpfs, ext4 and f2fs where the folder
// has no casefold flag, and btrfs), so that the names of one folder walked stay distinct there.
bool may_fold_names(folder within);

// Gives the nameless temporary file open as file, made in within, a name as create_temporary gives one after tag,
// which it stores in name; from then on it is a temporary file as any other.
bool name_temporary(folder within, handle file, const char* tag, path_char* name, error& failure);

// Makes a hard link of the file name of the folder from, never of what a link there names, in the folder into,
// with a name of its own after tag as create_temporary gives, which it stores in temporary; a stop by a signal
// removes it until put_as_is or remove_file is called for it. not_possible where the file system takes no such link
// there (no hard links, other folders' volumes, too many links, another user's file), which a copy can stand for.
enum class link_result { linked, not_possible, failed };
link_result link_temporary(folder from, const path_char* name, folder into, const char* tag, path_char* temporary,
                           error& failure);

// Writes all count bytes, completing short writes; a write that makes no progress fails with the platform's
// "no space" error.
bool write_file(handle to, const unsigned char* bytes, size count, error& failure);

// What a converted file keeps of its original: a copy its permission bits (set-user-ID, set-group-ID and sticky
// aside) and its modification and access times; in place also its owner and group, its set-ID bits, extended
// attributes and ACLs, and on Windows whatever replace then keeps (attributes, security descriptor). In place,
// a file whose owner or group the process cannot give the converted file is left alone, unless owner_may_change:
// then it gets what it can, and never the set-ID bits of an owner or group it lost.
enum class metadata_kept { copy, in_place, owner_may_change };
enum class metadata_result { kept, owner_not_kept, failed };

// Gives the file to (a temporary file) what it keeps of from, whose status when opened was before (its access
// time from before it was read), as kept says; the times and the permissions are set last, after every write,
// the permissions only where they are not made_with, those create_temporary made the file with (0 for unknown).
metadata_result copy_metadata(handle from, const file_status& before, handle to, metadata_kept kept, unsigned made_with,
                              error& failure);

// Starts writing the file's bytes to the disk without waiting for them (sync_file_range on Linux; nothing where the
// system has no such call), so that a flush_file later waits less.
void start_flush(handle to);

// Waits until every byte written to the file is on the disk.
bool flush_file(handle to, error& failure);

// The identity of an open file.
bool identify(handle of, file_identity& identity, error& failure);

// The status of an open file, as inspect gives that of a name.
bool inspect_open(handle of, file_status& status, error& failure);

// Closes the file; a failure here (a write the file system reports late) is a failure of the writing.
bool close_file(handle which, error& failure);

// Holds the signals that stop a run back on this thread until let_stops_come, which lets a stop that came meanwhile
// take effect: the walk's thread names and renames a batch's temporary files within one hold, instead of a mask
// for each (a stop removes the temporary files it finds, and must not come between making one and knowing it).
// Nothing on Windows, where no stop removes temporary files.
void hold_stops();
void let_stops_come();

// Puts the closed file temporary of the folder within in the place of its entry target in one step, so that
// target names the old file or the new one at every moment, even after a crash: renameat on POSIX, ReplaceFileW
// (or MoveFileExW where target does not exist) on Windows.
bool replace(folder within, const path_char* temporary, const path_char* target, error& failure);

// Puts the closed file temporary of the folder within (a temporary file, or a link of link_temporary) in the place
// of its entry target in one step, as replace does, but as it is: where target is there, its attributes and security
// are not given to that file, as ReplaceFileW would give them on Windows.
bool put_as_is(folder within, const path_char* temporary, const path_char* target, error& failure);
// Puts the closed file temporary of the folder within, or the nameless file open as file where temporary is empty,
// at its entry target where that name is free, in one step; where it is not (taken), or the system cannot tell,
// false with taken set and nothing moved: linkat for a nameless file, renameat2 with RENAME_NOREPLACE on Linux,
// MoveFileExW on Windows.
bool place_new(folder within, const path_char* temporary, handle file, const path_char* target, bool& taken,
               error& failure);

// Removes the file name of the folder within: a temporary file after a failure.
bool remove_file(folder within, const path_char* name, error& failure);

// Makes the folder name in parent with the permissions that the umask lets, and opens it; where it mirrors a
// folder whose status is original (null for none), with no more of them for its group and others than
// original gives them, so that a private folder's copy stays private (on POSIX). A folder already there is not
// a failure, but anything else there (a file, a link even to a folder) fails with "File exists".
bool make_folder(folder parent, const path_char* name, const file_status* original, folder& made, error& failure);

// Gives the folder which, whose contents are all in place, the modification time of the folder whose status is
// original, which it copies. Its access time, which the walk moved in the original, is left as it is.
bool set_folder_times(folder which, const file_status& original, error& failure);

// Reads the names in the open folder listed, "." and ".." left out, calling take(context, name, kind) once for
// each with the kind of what the name stands for, never following a link and never opening the entry (a FIFO
// would block). name holds no separator and ends in a NUL; it lives only for the call. take returns false to stop
// the listing, which then returns true.
using name_taker = bool (*)(void* context, const path_char* name, entry_kind kind);
bool list_folder(folder listed, name_taker take, void* context, error& failure);

// A block of count bytes for the driver's lists that grow with the command line, keeping what block (null for a
// new one) held; null when there is no memory.
void* more_memory(void* block, size count);

// Gives back a block that more_memory gave (null for none).
void release_memory(void* block);

// The system's words for a failure (as strerror or FormatMessageW gives them), in UTF-8 without a line ending,
// into text; returns its length, at most capacity.
size describe_error(const error& failure, char* text, size capacity);

// How many processors this process may run on (sched_getaffinity, GetProcessAffinityMask), at least 1.
size usable_processors();

// Starts up to count threads, each calling work(index) with its own index from 0, and returns how many it
// started: fewer (0 for none) when the system refuses one, the threads started still running.
size start_threads(size count, void (*work)(size index));

// The most threads that start_threads starts, each with its own blocks.
inline constexpr size most_threads = 64;

// Waits until every thread that start_threads started has returned.
void join_threads();

// One lock, shared by all threads, and signals waited for under it, each by its number below signal_count:
// wait_for_signal releases the lock, waits until that signal is given to it (or wakes for no reason, as condition
// variables do) and takes the lock again; signal_one wakes one of its waiters, signal_all every one.
inline constexpr size signal_count = 2;
void lock();
void unlock();
void wait_for_signal(size which);
void signal_one(size which);
void signal_all(size which);

// Milliseconds from some fixed moment, never going back: to pace the progress line.
unsigned long long milliseconds();

// Whether standard error is a terminal (a console on Windows): only then is a progress line shown.
bool error_is_terminal();

// Writes count bytes of UTF-8 text to standard error (the console in its own encoding on Windows) at once.
void write_error(const char* text, size count);

// Writes count bytes of UTF-8 text to standard output; false when it cannot, the error in failure.
bool write_output(const char* text, size count, error& failure);

// Gives the operands as the program takes them: on Windows, whose shell leaves * and ? to the program, an
// operand whose last part holds one stands for the names that match; elsewhere each stays as given. False when
// no memory is left.
bool expand_patterns(operand_list& operands);

}  // namespace platform

// The driver: runs gscour-files on its arguments (arguments[0] is the program's name) and returns the exit
// status. The platform's main calls it (on Windows with the arguments of a drop where items were dropped on it)
// and ends the process with the status, after checking that standard output was written.
int run_gscour_files(int argument_count, const platform::path_char* const* arguments);

#endif
