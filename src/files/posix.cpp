// gscour-files's platform on POSIX systems: names are bytes, files are descriptors, threads are POSIX threads.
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
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/xattr.h>
#endif

static_assert(PATH_MAX <= platform::path_capacity, "realpath writes up to PATH_MAX bytes");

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

void describe(const struct stat& facts, platform::file_status& status)
{
    status.kind = kind_of(facts.st_mode);
    status.identity = {static_cast<unsigned long long>(facts.st_dev), static_cast<unsigned long long>(facts.st_ino)};
    status.bytes = facts.st_size > 0 ? static_cast<platform::file_size>(facts.st_size) : 0;
    status.links = static_cast<unsigned long long>(facts.st_nlink);
    status.modified = nanoseconds(facts.st_mtim);
    status.changed = nanoseconds(facts.st_ctim);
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
pthread_cond_t the_signal = PTHREAD_COND_INITIALIZER;
constexpr size most_threads = 256;
pthread_t started[most_threads];
size started_count = 0;
void (*thread_work)(size) = nullptr;

void* run_thread(void* index)
{
    thread_work(reinterpret_cast<size>(index));
    return nullptr;
}

bool output_written = false;

// The temporary files made and not yet renamed or removed, which a stop by a signal removes. The threads and the
// signal handler share them through atomic operations, as a handler may not wait for a lock.
constexpr size most_temporaries = 512;
const char* live_temporaries[most_temporaries];

void remember_temporary(const char* path)
{
    for (const char*& slot : live_temporaries) {
        const char* none = nullptr;
        if (__atomic_compare_exchange_n(&slot, &none, path, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
            return;
    }
}

void forget_temporary(const char* path)
{
    for (const char*& slot : live_temporaries) {
        const char* held = path;
        if (__atomic_compare_exchange_n(&slot, &held, nullptr, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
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

// Removes the temporary files, then stops as the signal would have stopped the process: the signal, raised again
// with its default action while the handler blocks it, ends the process as the handler returns, so that no
// system call ever returns interrupted (EINTR) to the code; these are the only handlers installed, and a
// read, write or close is never retried for that reason.
extern "C" void stop_on_signal(int number)
{
    __atomic_store_n(&stopping, 1, __ATOMIC_SEQ_CST);
    while (__atomic_load_n(&making_temporary, __ATOMIC_SEQ_CST) > 0)
        sched_yield();
    for (const char*& slot : live_temporaries) {
        const char* path = __atomic_load_n(&slot, __ATOMIC_SEQ_CST);
        if (path != nullptr)
            unlink(path);
    }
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

// Writes all count bytes to descriptor, completing short writes; a write that makes no progress fails as the disk
// being full.
bool write_all(int descriptor, const void* bytes, size count, platform::error& failure)
{
    const auto* next = static_cast<const unsigned char*>(bytes);
    while (count > 0) {
        const ssize_t written = write(descriptor, next, count);
        if (written < 0)
            return failed(failure);
        if (written == 0) {
            failure.code = ENOSPC;
            return false;
        }
        next += written;
        count -= static_cast<size>(written);
    }
    return true;
}


// The folders walked: a path below one of them is reached from it one part at a time, never through a symbolic
// link, so that a folder swapped for a link while the walk goes on leads nowhere outside. The walk only adds
// to the list, and the threads read it as it grows.
struct walked_root {
    const walked_root* next;
    platform::file_identity identity;
    size length;
    char path[1];
};
const walked_root* walked_roots = nullptr;

// Whether the path of length bytes lies below the root (not the root itself).
bool lies_below(const walked_root& root, const char* path, size length)
{
    return root.length < length && memcmp(root.path, path, root.length) == 0 &&
           (path[root.length] == '/' || (root.length > 0 && root.path[root.length - 1] == '/'));
}

// The folder that each thread reached last below a folder walked, held open: the files of one folder come one
// after another, and each is then reached without opening every folder above it again.
thread_local const walked_root* last_root = nullptr;
thread_local int last_folder = -1;
thread_local size last_length = 0;
thread_local char last_path[platform::path_capacity];

// The folder to reach the last part of path from (AT_FDCWD for a path outside every folder walked), and that
// last part, copied into name (path_capacity bytes). The folder stays open for the thread's next path.
bool open_parent(const char* path, int& folder, char* name, platform::error& failure)
{
    const walked_root* root = nullptr;
    const size length = strlen(path);
    for (const walked_root* at = __atomic_load_n(&walked_roots, __ATOMIC_ACQUIRE); at != nullptr; at = at->next)
        if (lies_below(*at, path, length) && (root == nullptr || at->length > root->length))
            root = at;
    if (root == nullptr) {
        folder = AT_FDCWD;
        memcpy(name, path, length + 1);
        return true;
    }
    size end = length;
    while (end > root->length && path[end - 1] == '/')
        --end;
    size start = end;
    while (start > root->length && path[start - 1] != '/')
        --start;
    if (start == end) {
        name[0] = '.';  // the folder walked itself, named with a separator after it
        name[1] = '\0';
    } else {
        memcpy(name, path + start, end - start);
        name[end - start] = '\0';
    }
    if (root == last_root && start == last_length && memcmp(path, last_path, start) == 0) {
        folder = last_folder;
        return true;
    }
    // The folder named on the command line may be reached through links, but must still be the one walked.
    int reaching = open(root->path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat facts;
    if (reaching < 0 || fstat(reaching, &facts) != 0 ||
        !(platform::file_identity{static_cast<unsigned long long>(facts.st_dev),
                                  static_cast<unsigned long long>(facts.st_ino)} == root->identity)) {
        if (reaching >= 0) {
            close(reaching);
            errno = ENOENT;
        }
        return failed(failure);
    }
    char part[platform::path_capacity];
    for (size at = root->length; at < start;) {
        size next = at;
        while (next < start && path[next] != '/')
            ++next;
        memcpy(part, path + at, next - at);
        part[next - at] = '\0';
        if (next > at) {
            const int inner = strcmp(part, "..") == 0
                                  ? (errno = ELOOP, -1)
                                  : openat(reaching, part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            close(reaching);
            if (inner < 0)
                return failed(failure);
            reaching = inner;
        }
        at = next + 1;
    }
    if (last_folder >= 0)
        close(last_folder);
    last_root = root;
    last_folder = reaching;
    last_length = start;
    memcpy(last_path, path, start);
    folder = reaching;
    return true;
}

// The folder and name that path is reached by.
struct reached {
    int folder = AT_FDCWD;
    char name[platform::path_capacity];
    bool guarded() const { return folder != AT_FDCWD; }
    bool open(const char* path, platform::error& failure) { return open_parent(path, folder, name, failure); }
};

}  // namespace

namespace platform {

bool inspect(const path_char* path, bool follow_links, file_status& status, error& failure)
{
    reached place;
    if (!place.open(path, failure))
        return false;
    struct stat facts;
    if (fstatat(place.folder, place.name, &facts, follow_links && !place.guarded() ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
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

bool open_input(const path_char* path, bool follow_links, handle& opened, file_status& status, error& failure)
{
    reached place;
    if (!place.open(path, failure))
        return false;
    const int descriptor = openat(place.folder, place.name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                                  (follow_links && !place.guarded() ? 0 : O_NOFOLLOW));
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

bool read_file(handle from, unsigned char* buffer, size capacity, size& got, error& failure)
{
    const ssize_t count = read(static_cast<int>(from), buffer, capacity);
    if (count < 0)
        return failed(failure);
    got = static_cast<size>(count);
    return true;
}

// Makes the temporary file name in folder and remembers it by its path, with no stop in between; returns its
// descriptor, or -1 with errno set.
int make_remembered_temporary(int folder, const char* name, const char* path)
{
    sigset_t stops, before;
    sigemptyset(&stops);
    for (const int number : stop_signals)
        sigaddset(&stops, number);
    pthread_sigmask(SIG_BLOCK, &stops, &before);
    __atomic_add_fetch(&making_temporary, 1, __ATOMIC_SEQ_CST);
    int descriptor = -1;
    errno = EINTR;  // the run is stopping: no new file
    if (__atomic_load_n(&stopping, __ATOMIC_SEQ_CST) == 0)
        descriptor = openat(folder, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    const int failure = errno;
    if (descriptor >= 0)
        remember_temporary(path);
    __atomic_sub_fetch(&making_temporary, 1, __ATOMIC_SEQ_CST);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = failure;
    return descriptor;
}

bool create_temporary(const path_char* beside, path_char* temporary, handle& created, error& failure)
{
    constexpr size unique = 6;  // letters of the name that tell one temporary file from another
    constexpr size prefix = sizeof temporary_prefix - 1;
    const char* slash = strrchr(beside, '/');
    const size folder = slash != nullptr ? static_cast<size>(slash - beside) + 1 : 0;
    if (folder + prefix + unique + 1 > path_capacity) {
        failure.code = ENAMETOOLONG;
        return false;
    }
    reached place;
    if (!place.open(beside, failure))
        return false;
    memcpy(temporary, beside, folder);
    memcpy(temporary + folder, temporary_prefix, prefix);
    char* const name = temporary + folder;
    constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static unsigned long long counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        // Any name will do that no file has: O_EXCL makes sure of that, and never follows a link.
        unsigned long long mixed = (nanoseconds(now) ^ (static_cast<unsigned long long>(getpid()) << 40)) +
                                   __atomic_add_fetch(&counter, 1, __ATOMIC_RELAXED) * 0x9E3779B97F4A7C15ull;
        for (size at = 0; at < unique; ++at, mixed /= sizeof letters - 1)
            name[prefix + at] = letters[mixed % (sizeof letters - 1)];
        name[prefix + unique] = '\0';
        const int descriptor = make_remembered_temporary(place.folder, name, temporary);
        if (descriptor >= 0) {
            created = descriptor;
            return true;
        }
        if (errno != EEXIST)
            return failed(failure);
    }
    failure.code = EEXIST;
    return false;
}

bool write_file(handle to, const unsigned char* bytes, size count, error& failure)
{
    return write_all(static_cast<int>(to), bytes, count, failure);
}

bool copy_metadata(handle from, handle to, bool everything, error& failure)
{
    const int source = static_cast<int>(from);
    const int copy = static_cast<int>(to);
    struct stat facts;
    if (fstat(source, &facts) != 0)
        return failed(failure);
    if (everything) {
        // Only root may give a file away; a member of the group may still give it the group.
        if (fchown(copy, facts.st_uid, facts.st_gid) != 0)
            (void)!fchown(copy, static_cast<uid_t>(-1), facts.st_gid);
        if (!copy_attributes(source, copy, failure))
            return false;
    }
    // After the owner, whose change clears the set-user-ID and set-group-ID bits; a copy gets those bits only in
    // place, where the owner is the same.
    if (fchmod(copy, facts.st_mode & (everything ? 07777 : 0777)) != 0)
        return failed(failure);
    const timespec times[2] = {facts.st_atim, facts.st_mtim};
    return futimens(copy, times) == 0 || failed(failure);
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

bool close_file(handle which, error& failure)
{
    return close(static_cast<int>(which)) == 0 || failed(failure);
}

bool replace(const path_char* temporary, const path_char* target, error& failure)
{
    reached place;
    if (!place.open(target, failure))
        return false;
    const char* slash = strrchr(temporary, '/');
    if (renameat(place.folder, slash != nullptr ? slash + 1 : temporary, place.folder, place.name) != 0)
        return failed(failure);
    forget_temporary(temporary);
    return true;
}

bool remove_file(const path_char* path, error& failure)
{
    reached place;
    if (!place.open(path, failure))
        return false;
    if (unlinkat(place.folder, place.name, 0) != 0)
        return failed(failure);
    forget_temporary(path);
    return true;
}

bool make_folder(const path_char* path, const path_char* original, error& failure)
{
    // Its owner keeps every permission, so that the copies can be written into it.
    mode_t mode = 0777;
    struct stat facts;
    if (original != nullptr) {
        reached mirrored;
        mode = mirrored.open(original, failure) &&
                       fstatat(mirrored.folder, mirrored.name, &facts, mirrored.guarded() ? AT_SYMLINK_NOFOLLOW : 0) == 0
                   ? (facts.st_mode & 0777) | 0700
                   : 0700;
    }
    reached place;
    if (!place.open(path, failure))
        return false;
    if (mkdirat(place.folder, place.name, mode) == 0)
        return true;
    if (errno != EEXIST)
        return failed(failure);
    if (fstatat(place.folder, place.name, &facts, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(facts.st_mode))
        return true;
    failure.code = EEXIST;
    return false;
}

bool list_folder(const path_char* path, name_taker take, void* context, error& failure)
{
    reached place;
    if (!place.open(path, failure))
        return false;
    const int opened = openat(place.folder, place.name, O_RDONLY | O_DIRECTORY | O_CLOEXEC |
                                                        (place.guarded() ? O_NOFOLLOW : 0));
    if (opened < 0)
        return failed(failure);
    DIR* folder = fdopendir(opened);
    if (folder == nullptr) {
        failed(failure);
        close(opened);
        return false;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(folder);
        if (entry == nullptr) {
            const bool ended = errno == 0;
            if (!ended)
                failed(failure);
            closedir(folder);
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
            struct stat facts;
            if (fstatat(dirfd(folder), name, &facts, AT_SYMLINK_NOFOLLOW) != 0) {
                failed(failure);
                closedir(folder);
                return false;
            }
            kind = kind_of(facts.st_mode);
        }
        }
        if (!take(context, name, kind))
            break;
    }
    closedir(folder);
    return true;
}

bool walk_inside(const path_char* folder, error& failure)
{
    struct stat facts;
    const size length = strlen(folder);
    // A folder below one walked before is reached as any path below that one is.
    for (const walked_root* at = walked_roots; at != nullptr; at = at->next)
        if ((at->length == length && memcmp(at->path, folder, length) == 0) || lies_below(*at, folder, length))
            return true;
    auto* root = static_cast<walked_root*>(malloc(sizeof(walked_root) + length));
    if (root == nullptr)
        return failed(failure);
    root->next = walked_roots;
    // A folder that cannot be seen now has an identity no folder has, and nothing below it is reached.
    root->identity = stat(folder, &facts) == 0 && S_ISDIR(facts.st_mode)
                         ? platform::file_identity{static_cast<unsigned long long>(facts.st_dev),
                                                   static_cast<unsigned long long>(facts.st_ino)}
                         : platform::file_identity{~0ull, ~0ull};
    root->length = length;
    memcpy(root->path, folder, length + 1);
    __atomic_store_n(&walked_roots, root, __ATOMIC_RELEASE);
    return true;
}

size describe_error(const error& failure, char* text, size capacity)
{
    const char* words = strerror(static_cast<int>(failure.code));
    size length = 0;
    for (; words[length] != '\0' && length < capacity; ++length)
        text[length] = words[length];
    return length;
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
    while (started_count < count && started_count < most_threads &&
           pthread_create(&started[started_count], nullptr, run_thread, reinterpret_cast<void*>(started_count)) == 0)
        ++started_count;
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
void wait_for_signal() { pthread_cond_wait(&the_signal, &the_lock); }
void signal_all() { pthread_cond_broadcast(&the_signal); }

unsigned long long milliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return nanoseconds(now) / 1000000;
}

bool error_is_terminal() { return isatty(STDERR_FILENO) == 1; }

void write_error(const char* text, size count)
{
    error ignored;  // standard error is the last resort; nothing is left to tell
    write_all(STDERR_FILENO, text, count, ignored);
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

int main(int argument_count, char** arguments)
{
    if (!hold_closed_streams())
        return 2;  // with no stream to tell why
    // A reader of -v's list that goes away makes the writing fail, not the process end between two files.
    signal(SIGPIPE, SIG_IGN);
    remove_temporaries_on_stop();
    int status = run_gscour_files(argument_count, arguments);
    // A file system may report a failed write only when the file is closed.
    if (output_written && close(STDOUT_FILENO) != 0 && status == 0) {
        constexpr char words[] = "gscour-files: write error: ";
        const char* reason = strerror(errno);
        platform::write_error(words, sizeof words - 1);
        platform::write_error(reason, strlen(reason));
        platform::write_error("\n", 1);
        status = 2;
    }
    return status;
}
