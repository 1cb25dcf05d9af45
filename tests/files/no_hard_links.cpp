// Loaded into gscour-files by its tests (LD_PRELOAD): every hard link fails with EPERM, as on vfat, which has none,
// so that a backup must be a copy.
#include <errno.h>

extern "C" int link(const char*, const char*)
{
    errno = EPERM;
    return -1;
}

extern "C" int linkat(int, const char*, int, const char*, int)
{
    errno = EPERM;
    return -1;
}
