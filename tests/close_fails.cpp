// Loaded into gscour by the command test (LD_PRELOAD): closing standard output closes it and then reports an I/O
// error, as a network file system does when it cannot write back what it took.
#include <errno.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" int close(int descriptor)
{
    const long closed = syscall(SYS_close, descriptor);
    if (descriptor == STDOUT_FILENO && closed == 0) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(closed);
}
