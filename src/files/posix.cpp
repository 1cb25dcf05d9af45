// gscour-files's platform on POSIX systems: names are bytes, files are descriptors, threads are POSIX threads.
#include "../platform/posix_io.h"
#include "platform.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#endif

static_assert(PATH_MAX <= platform::path_capacity, "realpath writes up to PATH_MAX bytes");
static_assert(NAME_MAX < platform::path_capacity, "a name fits a path");

namespace {

bool failed(platform::error& failure)
{
    failure.code = static_cast<unsigned long>(errno);
    return false;
}

platform::entry_kind kind_of(mode_t mode)
{
    using platform::entry_kind;
    if (S_ISREG(mode))
        return entry_kind::file;
    if (S_ISDIR(mode))
        return entry_kind::folder;
    if (S_ISLNK(mode))
        return entry_kind::link;
    if (S_ISFIFO(mode))
        return entry_kind::fifo;
    if (S_ISSOCK(mode))
        return entry_kind::socket;
    return entry_kind::device;
}

unsigned long long nanoseconds(const timespec& time)
{
    return static_cast<unsigned long long>(time.tv_sec) * 1000000000ull + static_cast<unsigned long long>(time.tv_nsec);
}

timespec timespec_of(unsigned long long nanoseconds)
{
    return {static_cast<time_t>(nanoseconds / 1000000000), static_cast<long>(nanoseconds % 1000000000)};
}

void describe(const struct stat& facts, platform::file_status& status)
{
    status.kind = kind_of(facts.st_mode);
    status.identity = {static_cast<unsigned long long>(facts.st_dev), static_cast<unsigned long long>(facts.st_ino)};
    status.bytes = facts.st_size > 0 ? static_cast<platform::file_size>(facts.st_size) : 0;
    status.links = static_cast<unsigned long long>(facts.st_nlink);
    status.modified = nanoseconds(facts.st_mtim);
    status.accessed = nanoseconds(facts.st_atim);
    status.changed = nanoseconds(facts.st_ctim);
    status.permissions = static_cast<unsigned>(facts.st_mode & 07777);
    status.owner = facts.st_uid;
    status.group = facts.st_gid;
}

#if defined(__linux__)
// Copies every extended attribute of from (ACLs included: they are attributes on Linux) onto to. Attributes
// that the process may not set (another's security label) or that the file system lacks are left out.
bool copy_attributes(int from, int to, platform::error& failure)
{
    char names[64 * 1024];
    char value[64 * 1024];
    const ssize_t listed = flistxattr(from, names, sizeof names);
    if (listed < 0)
        return errno == ENOTSUP || errno == ENOSYS ? true : failed(failure);
    for (ssize_t at = 0; at < listed; at += static_cast<ssize_t>(strlen(names + at)) + 1) {
        const ssize_t length = fgetxattr(from, names + at, value, sizeof value);
        if (length < 0) {
            if (errno == ENODATA)
                continue;  // removed since it was listed
            return failed(failure);
        }
        if (fsetxattr(to, names + at, value, static_cast<size_t>(length), 0) != 0 && errno != EPERM && errno != ENOTSUP)
            return failed(failure);
    }
    return true;
}
#else
bool copy_attributes(int, int, platform::error&) { return true; }
#endif

pthread_mutex_t the_lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t the_signals[platform::signal_count] = {PTHREAD_COND_INITIALIZER, PTHREAD_COND_INITIALIZER};
pthread_t started[platform::most_threads];
size started_count = 0;
void (*thread_work)(size) = nullptr;

// Whether this thread blocks the stop signals for good, as the threads of start_threads do: the main thread alone
// takes them, so that such a thread needs no mask of its own around each temporary file it makes.
thread_local bool stops_blocked = false;

// Between hold_stops and let_stops_come on the walk's thread: the first temporary file made blocks the stop
// signals until let_stops_come (stops_held), which puts back the mask from before, so that a batch that makes none
// costs no mask at all.
bool holding_stops = false;
bool stops_held = false;
sigset_t before_hold;

void* run_thread(void* index)
{
    stops_blocked = true;
    thread_work(reinterpret_cast<size>(index));
    return nullptr;
}

bool output_written = false;

// The temporary files made and not yet renamed or removed, each by its folder and name, which a stop by a signal
// removes. The threads and the signal handler share them through atomic operations, as a handler may not wait for
// a lock: a slot is claimed by its state, filled, then published.
struct live_temporary {
    int state;  // free, claimed or published
    int folder;
    char name[platform::temporary_name_capacity];
};
enum { slot_free, slot_claimed, slot_published };
constexpr size most_temporaries = 512;
live_temporary live_temporaries[most_temporaries];

void remember_temporary(int folder, const char* name)
{
    for (live_temporary& slot : live_temporaries) {
        int none = slot_free;
        if (__atomic_compare_exchange_n(&slot.state, &none, slot_claimed, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
            slot.folder = folder;
            memcpy(slot.name, name, strlen(name) + 1);
            __atomic_store_n(&slot.state, slot_published, __ATOMIC_SEQ_CST);
            return;
        }
    }
}

void forget_temporary(int folder, const char* name)
{
    for (live_temporary& slot : live_temporaries)
        if (__atomic_load_n(&slot.state, __ATOMIC_SEQ_CST) == slot_published && slot.folder == folder &&
            strcmp(slot.name, name) == 0) {
            __atomic_store_n(&slot.state, slot_free, __ATOMIC_SEQ_CST);
            return;
        }
}

// The signals that stop a run, whether one has come, and how many threads are between making a temporary file and
// remembering it. A thread blocks these signals for that step, so the handler, running on another thread, waits
// until none is in it, and none enters it once a stop has come: otherwise a file made just then would outlive the
// run.
constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};
int stopping = 0;
int making_temporary = 0;

// The stop signals as a set, to block, the process's number in the high bits of a temporary name's mix and its
// umask, which the system takes from the permissions a new file asks for: all filled in before any thread starts.
sigset_t stops;
unsigned long long process_bits = 0;
mode_t process_umask = 0;

// Fills in the set of the stop signals, the process's bits and its umask (read by setting it, then put back).
void gather_start_facts()
{
    process_bits = static_cast<unsigned long long>(getpid()) << 40;
    process_umask = umask(0);
    umask(process_umask);
    sigemptyset(&stops);
    for (const int number : stop_signals)
        sigaddset(&stops, number);
}

// Removes the temporary files, then stops as the signal would have stopped the process: the signal, raised again
// with its default action while the handler blocks it, ends the process as the handler returns, so that no
// system call ever returns interrupted (EINTR) to the code; these are the only handlers installed, and a
// read, write or close is never retried for that reason.
extern "C" void stop_on_signal(int number)
{
    __atomic_store_n(&stopping, 1, __ATOMIC_SEQ_CST);
    while (__atomic_load_n(&making_temporary, __ATOMIC_SEQ_CST) > 0)
        sched_yield();
    for (const live_temporary& slot : live_temporaries)
        if (__atomic_load_n(&slot.state, __ATOMIC_SEQ_CST) == slot_published)
            unlinkat(slot.folder, slot.name, 0);
    signal(number, SIG_DFL);
    raise(number);
}

// Ctrl-C, a hang-up or a plain kill stop the run without leaving temporary files; a signal the caller ignores
// (nohup) stays ignored.
void remove_temporaries_on_stop()
{
    for (const int number : stop_signals) {
        struct sigaction now;
        if (sigaction(number, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) {
            struct sigaction stop {};
            stop.sa_handler = stop_on_signal;
            sigemptyset(&stop.sa_mask);
            sigaction(number, &stop, nullptr);
        }
    }
}

// Writes all count bytes to descriptor, as both programs write.
bool write_all(int descriptor, const void* bytes, size count, platform::error& failure)
{
    int code = 0;
    if (posix_io::write_all(descriptor, bytes, count, code))
        return true;
    failure.code = static_cast<unsigned long>(code);
    return false;
}

// Takes descriptor, just opened (-1 with errno set for a failure), into opened with its status; closes it when its
// status cannot be had.
bool take_opened(int descriptor, long long& opened, platform::file_status& status, platform::error& failure)
{
    if (descriptor < 0)
        return failed(failure);
    struct stat facts;
    if (fstat(descriptor, &facts) != 0) {
        failed(failure);
        close(descriptor);
        return false;
    }
    describe(facts, status);
    opened = descriptor;
    return true;
}

// Folders are opened only to reach what is in them (O_PATH, where there is one, so that a folder its user may
// enter but not read still serves); a listing opens its own descriptor.
#if defined(O_PATH)
constexpr int folder_access = O_PATH;
#else
constexpr int folder_access = O_RDONLY;
#endif

// Opens the folder name in parent; -1 with errno set on failure.
int open_folder_at(int parent, const char* name, bool follow_links)
{
    return openat(parent, name, folder_access | O_DIRECTORY | O_CLOEXEC | (follow_links ? 0 : O_NOFOLLOW));
}

}  // namespace

namespace platform {

folder working_folder() { return AT_FDCWD; }

bool open_folder(folder parent, const path_char* name, bool follow_links, folder& opened, file_status& status,
                 error& failure)
{
    return take_opened(open_folder_at(static_cast<int>(parent), name, follow_links), opened, status, failure);
}

bool open_parent(const path_char* path, folder& opened, path_char* name, error& failure)
{
    const char* slash = strrchr(path, '/');
    const char* last = slash != nullptr ? slash + 1 : path;
    const size length = strlen(last);
    if (length >= path_capacity) {
        failure.code = ENAMETOOLONG;
        return false;
    }
    char parent[path_capacity];
    if (slash == nullptr) {
        parent[0] = '.';
        parent[1] = '\0';
    } else {
        const size kept = slash == path ? 1 : static_cast<size>(slash - path);  // "/name" lies in the root
        memcpy(parent, path, kept);
        parent[kept] = '\0';
    }
    const int descriptor = open_folder_at(AT_FDCWD, parent, true);
    if (descriptor < 0)
        return failed(failure);
    memcpy(name, last, length + 1);
    opened = descriptor;
    return true;
}

void close_folder(folder which)
{
    if (which != AT_FDCWD && which >= 0)
        close(static_cast<int>(which));
}

bool inspect(folder parent, const path_char* name, bool follow_links, file_status& status, error& failure)
{
    struct stat facts;
    if (fstatat(static_cast<int>(parent), name, &facts, follow_links ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return failed(failure);
        status = file_status{};
        return true;
    }
    describe(facts, status);
    return true;
}

bool resolve_link(const path_char* path, path_char* target, error& failure)
{
    return realpath(path, target) != nullptr || failed(failure);
}

bool open_input(folder parent, const path_char* name, bool follow_links, handle& opened, file_status& status,
                error& failure)
{
    const int descriptor = openat(static_cast<int>(parent), name,
                                  O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow_links ? 0 : O_NOFOLLOW));
    return take_opened(descriptor, opened, status, failure);
}

bool read_file(handle from, unsigned char* buffer, size capacity, size& got, error& failure)
{
    const ssize_t count = read(static_cast<int>(from), buffer, capacity);
    if (count < 0)
        return failed(failure);
    got = static_cast<size>(count);
    return true;
}

bool read_from(handle from, file_size offset, error& failure)
{
    return lseek(static_cast<int>(from), static_cast<off_t>(offset), SEEK_SET) >= 0 || failed(failure);
}

// Gives the nameless file open as descriptor the name name in into: by the descriptor itself where the process
// may (AT_EMPTY_PATH, which asks for a privilege before Linux 6.10), else through its path in /proc, which costs
// a walk through /proc each time; returns 0, or -1 with errno set.
int link_nameless(int descriptor, int into, const char* name)
{
    static int by_descriptor = 1;
    if (__atomic_load_n(&by_descriptor, __ATOMIC_RELAXED) != 0) {
        if (linkat(descriptor, "", into, name, AT_EMPTY_PATH) == 0)
            return 0;
        if (errno != ENOENT && errno != EPERM)
            return -1;
        __atomic_store_n(&by_descriptor, 0, __ATOMIC_RELAXED);  // refused for want of the privilege
    }
    char path[32];
    snprintf(path, sizeof path, "/proc/self/fd/%d", descriptor);
    return linkat(AT_FDCWD, path, into, name, AT_SYMLINK_FOLLOW);
}

// Makes the temporary file name in the folder into by make() and remembers it, with no stop in between; returns
// what make returns, -1 with errno set for a failure.
template <typename maker>
int make_remembered(int into, const char* name, maker make)
{
    sigset_t before;
    if (!stops_blocked)
        pthread_sigmask(SIG_BLOCK, &stops, &before);
    if (!stops_blocked && holding_stops) {
        before_hold = before;  // blocked until let_stops_come
        stops_held = stops_blocked = true;
    }
    __atomic_add_fetch(&making_temporary, 1, __ATOMIC_SEQ_CST);
    int made = -1;
    errno = EINTR;  // the run is stopping: no new file
    if (__atomic_load_n(&stopping, __ATOMIC_SEQ_CST) == 0)
        made = make();
    const int failure = errno;
    if (made >= 0)
        remember_temporary(into, name);
    __atomic_sub_fetch(&making_temporary, 1, __ATOMIC_SEQ_CST);
    if (!stops_blocked)
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = failure;
    return made;
}

// Makes a temporary file of a name of its own, after tag, in the folder into by make(name), which returns -1 with
// errno set for a failure (EEXIST where the name is taken); stores the name, and returns what make returned.
template <typename maker>
int make_temporary(int into, const char* tag, char* name, maker make)
{
    constexpr size unique = 6;  // letters of the name that tell one temporary file from another
    static_assert(sizeof platform::temporary_prefix - 1 + platform::temporary_tag_capacity - 1 + unique <
                      platform::temporary_name_capacity,
                  "the name fits");
    const size tag_length = strlen(tag);
    memcpy(name, platform::temporary_prefix, sizeof platform::temporary_prefix - 1);
    memcpy(name + sizeof platform::temporary_prefix - 1, tag, tag_length);
    const size prefix = sizeof platform::temporary_prefix - 1 + tag_length;
    constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static unsigned long long counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        // Any name will do that no file has: make makes sure of that.
        unsigned long long mixed = (nanoseconds(now) ^ process_bits) +
                                   __atomic_add_fetch(&counter, 1, __ATOMIC_RELAXED) * 0x9E3779B97F4A7C15ull;
        for (size at = 0; at < unique; ++at, mixed /= sizeof letters - 1)
            name[prefix + at] = letters[mixed % (sizeof letters - 1)];
        name[prefix + unique] = '\0';
        const int made = make_remembered(into, name, [&make, name] { return make(name); });
        if (made >= 0 || errno != EEXIST)
            return made;
    }
    errno = EEXIST;
    return -1;
}

#if defined(O_TMPFILE)
// Opens a nameless file in into, asking for the permission bits mode; -1 with errno set where the file system
// makes none.
int open_nameless(int into, mode_t mode) { return openat(into, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode); }

// Whether the nameless files of this run can be given names, as tried once on one made in into, the first folder
// asked, under the run's tag: a system may make them where it takes no hard link (or where /proc is missing),
// and a file that cannot be named could never take its place.
bool nameless_files_named(int into, const char* tag)
{
    // 0 until tried, then 1 for named, 2 for not; two threads that try at once find the same.
    static int known = 0;
    const int found = __atomic_load_n(&known, __ATOMIC_ACQUIRE);
    if (found != 0)
        return found == 1;
    bool linked = false;
    const int probe = open_nameless(into, 0600);
    if (probe >= 0) {
        char name[temporary_name_capacity];
        linked = make_temporary(into, tag, name, [probe, into](const char* candidate) {
                     return link_nameless(probe, into, candidate);
                 }) == 0;
        if (linked) {
            unlinkat(into, name, 0);
            forget_temporary(into, name);
        }
        close(probe);
    }
    __atomic_store_n(&known, linked ? 1 : 2, __ATOMIC_RELEASE);
    return linked;
}
#endif

bool create_temporary(folder into, bool nameless, unsigned permissions, const char* tag, path_char* name,
                      handle& created, unsigned& made_with, error& failure)
{
    const int at = static_cast<int>(into);
    made_with = 0;
#if defined(O_TMPFILE)
    // A file system without nameless files refuses them, and the file gets a name.
    if (nameless && nameless_files_named(at, tag) && __atomic_load_n(&stopping, __ATOMIC_SEQ_CST) == 0) {
        const mode_t asked = permissions & 0777;
        const int descriptor = open_nameless(at, asked != 0 ? asked : 0600);
        if (descriptor >= 0) {
            name[0] = '\0';
            created = descriptor;
            made_with = asked & ~process_umask;
            return true;
        }
    }
#else
    (void)nameless, (void)permissions;
#endif
    // O_EXCL never follows a link, nor opens a file that is there.
    const int descriptor = make_temporary(at, tag, name, [at](const char* candidate) {
        return openat(at, candidate, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    });
    if (descriptor < 0)
        return failed(failure);
    created = descriptor;
    return true;
}

bool name_temporary(folder within, handle file, const char* tag, path_char* name, error& failure)
{
    const int at = static_cast<int>(within);
    const int descriptor = static_cast<int>(file);
    return make_temporary(
               at, tag, name,
               [descriptor, at](const char* candidate) { return link_nameless(descriptor, at, candidate); }) == 0 ||
           failed(failure);
}

link_result link_temporary(folder from, const path_char* name, folder into, const char* tag, path_char* temporary,
                           error& failure)
{
    const int source = static_cast<int>(from);
    const int at = static_cast<int>(into);
    // Without AT_SYMLINK_FOLLOW a link put in the file's place is itself linked, never what it names.
    if (make_temporary(at, tag, temporary, [source, name, at](const char* candidate) {
            return linkat(source, name, at, candidate, 0);
        }) == 0)
        return link_result::linked;
    failed(failure);
    // vfat says EPERM; a file system may also refuse a link of another user's file, or one more link.
    return errno == EPERM || errno == EOPNOTSUPP || errno == ENOTSUP || errno == EXDEV || errno == EMLINK
               ? link_result::not_possible
               : link_result::failed;
}

bool write_file(handle to, const unsigned char* bytes, size count, error& failure)
{
    return write_all(static_cast<int>(to), bytes, count, failure);
}

bool takes_asked_permissions(folder within)
{
#if defined(__linux__)
    // The folder is open only to reach what is in it, which takes no fgetxattr: it is asked by its path in /proc.
    // A file system without ACLs (ENOTSUP) applies the umask.
    char path[32];
    snprintf(path, sizeof path, "/proc/self/fd/%d", static_cast<int>(within));
    return getxattr(path, "system.posix_acl_default", nullptr, 0) < 0 && (errno == ENODATA || errno == ENOTSUP);
#else
    (void)within;
    return false;
#endif
}

bool may_fold_names(folder within)
{
#if defined(__linux__)
    struct statfs facts;
    if (fstatfs(static_cast<int>(within), &facts) != 0)
        return true;
    // The magic numbers are 32 bits, which f_type holds as a signed int on some 32-bit systems.
    const unsigned type = static_cast<unsigned>(facts.f_type);
    if (type == BTRFS_SUPER_MAGIC)
        return false;
    if (type != TMPFS_MAGIC && type != EXT4_SUPER_MAGIC && type != F2FS_SUPER_MAGIC)
        return true;
    // These fold the names of a folder with the casefold flag, which takes a descriptor that may read the folder:
    // the one held only reaches what is in it.
    const int readable = openat(static_cast<int>(within), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable < 0)
        return true;
    int flags = 0;
    const bool known = ioctl(readable, FS_IOC_GETFLAGS, &flags) == 0;
    // A tmpfs without flags (before Linux 6.0) knows no casefold either.
    const bool tmpfs_without_flags = !known && errno == ENOTTY && type == TMPFS_MAGIC;
    close(readable);
    return known ? (flags & FS_CASEFOLD_FL) != 0 : !tmpfs_without_flags;
#else
    (void)within;
    return true;
#endif
}

metadata_result copy_metadata(handle from, const file_status& before, handle to, metadata_kept kept, unsigned made_with,
                              error& failure)
{
    const int source = static_cast<int>(from);
    const int copy = static_cast<int>(to);
    // What the status from the opening holds, which the file had when it was read.
    struct stat facts;
    facts.st_mode = before.permissions;
    facts.st_mtim = timespec_of(before.modified);
    facts.st_uid = static_cast<uid_t>(before.owner);
    facts.st_gid = static_cast<gid_t>(before.group);
    mode_t mode = facts.st_mode & 0777;
    if (kept != metadata_kept::copy) {
        // Only root may give a file away, and only to a group of its own may a user give it: a file whose owner
        // or group the copy cannot have is left alone, unless the user lets them change.
        if (fchown(copy, facts.st_uid, facts.st_gid) == 0) {
            mode = facts.st_mode & 07777;
        } else if (kept == metadata_kept::in_place) {
            return failed(failure), metadata_result::owner_not_kept;
        } else {
            (void)!fchown(copy, static_cast<uid_t>(-1), facts.st_gid);
            struct stat given;
            if (fstat(copy, &given) != 0)
                return failed(failure), metadata_result::failed;
            // Set-ID bits only for the owner and group that the file had.
            mode |= facts.st_mode & 01000;
            if (given.st_uid == facts.st_uid)
                mode |= facts.st_mode & 04000;
            if (given.st_gid == facts.st_gid)
                mode |= facts.st_mode & 02000;
        }
        if (!copy_attributes(source, copy, failure))
            return metadata_result::failed;
    }
    // The access time from before the reading, which moved it; the permissions after the owner, whose change
    // clears the set-ID bits, and last, so that the text is written while its owner alone may read it.
    const timespec times[2] = {timespec_of(before.accessed), facts.st_mtim};
    if (futimens(copy, times) != 0 || ((made_with == 0 || mode != made_with) && fchmod(copy, mode) != 0))
        return failed(failure), metadata_result::failed;
    return metadata_result::kept;
}

void start_flush(handle to)
{
#if defined(SYNC_FILE_RANGE_WRITE)
    sync_file_range(static_cast<int>(to), 0, 0, SYNC_FILE_RANGE_WRITE);  // only a hint: flush_file waits
#else
    (void)to;
#endif
}

bool flush_file(handle to, error& failure) { return fsync(static_cast<int>(to)) == 0 || failed(failure); }

bool identify(handle of, file_identity& identity, error& failure)
{
    struct stat facts;
    if (fstat(static_cast<int>(of), &facts) != 0)
        return failed(failure);
    identity = {static_cast<unsigned long long>(facts.st_dev), static_cast<unsigned long long>(facts.st_ino)};
    return true;
}

bool inspect_open(handle of, file_status& status, error& failure)
{
    struct stat facts;
    if (fstat(static_cast<int>(of), &facts) != 0)
        return failed(failure);
    describe(facts, status);
    return true;
}

bool close_file(handle which, error& failure) { return close(static_cast<int>(which)) == 0 || failed(failure); }

void hold_stops() { holding_stops = true; }

void let_stops_come()
{
    holding_stops = false;
    if (!stops_held)
        return;
    stops_held = stops_blocked = false;
    pthread_sigmask(SIG_SETMASK, &before_hold, nullptr);
}

bool replace(folder within, const path_char* temporary, const path_char* target, error& failure)
{
    const int at = static_cast<int>(within);
    if (renameat(at, temporary, at, target) != 0)
        return failed(failure);
    forget_temporary(at, temporary);
    return true;
}

bool put_as_is(folder within, const path_char* temporary, const path_char* target, error& failure)
{
    return replace(within, temporary, target, failure);
}

bool place_new(folder within, const path_char* temporary, handle file, const path_char* target, bool& taken,
               error& failure)
{
    taken = true;
    const int at = static_cast<int>(within);
    if (temporary[0] == '\0') {
        if (link_nameless(static_cast<int>(file), at, target) == 0)
            return true;
        taken = errno == EEXIST;
        if (!taken)
            failed(failure);
        return false;
    }
#if defined(RENAME_NOREPLACE)
    if (renameat2(at, temporary, at, target, RENAME_NOREPLACE) == 0) {
        forget_temporary(at, temporary);
        return true;
    }
    // A file system without the flag (EINVAL) is asked the long way, as is one that has the name.
    taken = errno == EEXIST || errno == EINVAL || errno == ENOSYS;
    if (!taken)
        failed(failure);
#else
    (void)at, (void)failure;
#endif
    return false;
}

bool remove_file(folder within, const path_char* name, error& failure)
{
    const int at = static_cast<int>(within);
    if (unlinkat(at, name, 0) != 0)
        return failed(failure);
    forget_temporary(at, name);
    return true;
}

bool make_folder(folder parent, const path_char* name, const file_status* original, folder& made, error& failure)
{
    // Its owner keeps every permission, so that the copies can be written into it.
    const mode_t mode = original != nullptr ? (original->permissions & 0777) | 0700 : 0777;
    const int at = static_cast<int>(parent);
    if (mkdirat(at, name, mode) != 0 && errno != EEXIST)
        return failed(failure);
    // What is there already must be a folder, not a link to one, which would lead the copies elsewhere.
    file_status status;
    if (!open_folder(parent, name, false, made, status, failure)) {
        if (failure.code == ENOTDIR || failure.code == ELOOP)
            failure.code = EEXIST;
        return false;
    }
    return true;
}

bool set_folder_times(folder which, const file_status& original, error& failure)
{
    const timespec times[2] = {{0, UTIME_OMIT}, timespec_of(original.modified)};
    // "." from the folder itself: a folder opened with O_PATH takes no futimens.
    return utimensat(static_cast<int>(which), ".", times, 0) == 0 || failed(failure);
}

bool list_folder(folder listed, name_taker take, void* context, error& failure)
{
    const int opened = openat(static_cast<int>(listed), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0)
        return failed(failure);
    DIR* entries = fdopendir(opened);
    if (entries == nullptr) {
        failed(failure);
        close(opened);
        return false;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(entries);
        if (entry == nullptr) {
            const bool ended = errno == 0;
            if (!ended)
                failed(failure);
            closedir(entries);
            return ended;
        }
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        entry_kind kind = entry_kind::file;
        switch (entry->d_type) {
        case DT_REG: kind = entry_kind::file; break;
        case DT_DIR: kind = entry_kind::folder; break;
        case DT_LNK: kind = entry_kind::link; break;
        case DT_FIFO: kind = entry_kind::fifo; break;
        case DT_SOCK: kind = entry_kind::socket; break;
        case DT_CHR:
        case DT_BLK: kind = entry_kind::device; break;
        default: {
            // File systems that keep no kinds in their folders (DT_UNKNOWN) are asked for each entry.
            struct stat facts;
            if (fstatat(dirfd(entries), name, &facts, AT_SYMLINK_NOFOLLOW) != 0) {
                failed(failure);
                closedir(entries);
                return false;
            }
            kind = kind_of(facts.st_mode);
        }
        }
        if (!take(context, name, kind))
            break;
    }
    closedir(entries);
    return true;
}

void* more_memory(void* block, size count) { return realloc(block, count); }

void release_memory(void* block) { free(block); }

// The shell has expanded any pattern already.
bool expand_patterns(operand_list&) { return true; }

size describe_error(const error& failure, char* text, size capacity)
{
    return posix_io::describe_error(static_cast<int>(failure.code), text, capacity);
}

size usable_processors()
{
#if defined(__linux__)
    cpu_set_t usable;
    if (sched_getaffinity(0, sizeof usable, &usable) == 0 && CPU_COUNT(&usable) > 0)
        return static_cast<size>(CPU_COUNT(&usable));
#endif
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<size>(online) : 1;
}

size start_threads(size count, void (*work)(size index))
{
    thread_work = work;
    // Each thread starts with the mask of the one that starts it.
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &stops, &before);
    while (started_count < count && started_count < platform::most_threads &&
           pthread_create(&started[started_count], nullptr, run_thread, reinterpret_cast<void*>(started_count)) == 0)
        ++started_count;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return started_count;
}

void join_threads()
{
    for (size at = 0; at < started_count; ++at)
        pthread_join(started[at], nullptr);
    started_count = 0;
}

void lock() { pthread_mutex_lock(&the_lock); }
void unlock() { pthread_mutex_unlock(&the_lock); }
void wait_for_signal(size which) { pthread_cond_wait(&the_signals[which], &the_lock); }
void signal_one(size which) { pthread_cond_signal(&the_signals[which]); }
void signal_all(size which) { pthread_cond_broadcast(&the_signals[which]); }

unsigned long long milliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return nanoseconds(now) / 1000000;
}

bool error_is_terminal() { return isatty(STDERR_FILENO) == 1; }

void write_error(const char* text, size count)
{
    // Once a stop has come, the files whose temporary files it removed would fail to be put in place: those
    // failures are the stop's, not the files', and are not told.
    if (__atomic_load_n(&stopping, __ATOMIC_SEQ_CST) != 0)
        return;
    posix_io::write_standard_error(text, count);
}

bool write_output(const char* text, size count, error& failure)
{
    output_written = true;
    return write_all(STDOUT_FILENO, text, count, failure);
}

}  // namespace platform

// A standard stream that the caller closed (2>&-) would be the number that the next file opened takes, and the
// notes meant for it would go into a converted text. Each is held by /dev/null, opened so that writing it fails
// (Bad file descriptor) as writing the closed stream would.
bool hold_closed_streams()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor)
        if (fcntl(descriptor, F_GETFD) < 0 &&
            open("/dev/null", descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY) != descriptor)
            return false;
    return true;
}

// The walk holds each folder above the file it is at open, two a level with -o: a deep tree may need more
// descriptors than the usual soft limit, so the run takes what the hard limit lets it.
void hold_folders_open()
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

int main(int argument_count, char** arguments)
{
    if (!hold_closed_streams())
        return 2;  // with no stream to tell why
    // A reader of -v's list that goes away makes the writing fail, not the process end between two files.
    signal(SIGPIPE, SIG_IGN);
    // A file too large for the limit the caller set fails as one file, with its temporary file removed, instead
    // of ending the run.
    signal(SIGXFSZ, SIG_IGN);
    hold_folders_open();
    gather_start_facts();
    remove_temporaries_on_stop();
    int status = run_gscour_files(argument_count, arguments);
    // A file system may report a failed write only when the file is closed.
    int failure = 0;
    if (output_written && !posix_io::close_standard_output(failure) && status == 0) {
        constexpr char words[] = "gscour-files: write error: ";
        char line[512];
        memcpy(line, words, sizeof words - 1);
        size length = sizeof words - 1;
        length += posix_io::describe_error(failure, line + length, sizeof line - length - 1);
        line[length++] = '\n';
        platform::write_error(line, length);
        status = 2;
    }
    return status;
}
