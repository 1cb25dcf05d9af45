// Loaded into gscour-files by its tests (LD_PRELOAD): each fsync or fdatasync that succeeds adds a line to the file
// that GSCOUR_FLUSH_LOG names, so that a test sees which runs write their files to the disk.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

int logged(int result)
{
    const char* log = getenv("GSCOUR_FLUSH_LOG");
    if (result == 0 && log != nullptr) {
        const int descriptor = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (descriptor >= 0) {
            (void)!write(descriptor, "flushed\n", 8);
            close(descriptor);
        }
    }
    return result;
}

}  // namespace

extern "C" int fsync(int descriptor)
{
    static const auto next = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    return logged(next(descriptor));
}

extern "C" int fdatasync(int descriptor)
{
    static const auto next = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    return logged(next(descriptor));
}
