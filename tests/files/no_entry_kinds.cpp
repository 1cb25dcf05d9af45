// Loaded into gscour-files by its tests (LD_PRELOAD): every folder entry read says DT_UNKNOWN, as on the file
// systems that keep no kinds in their folders, so that the walk must ask for each entry's kind.
#include <dirent.h>
#include <dlfcn.h>

namespace {

template <typename entry>
entry* unknown_kind(entry* read)
{
    if (read != nullptr)
        read->d_type = DT_UNKNOWN;
    return read;
}

}  // namespace

// Defined by their symbols' names: a C library's header may make readdir itself a name for readdir64.
extern "C" dirent* unknown_readdir(DIR* folder) __asm__("readdir");
extern "C" dirent* unknown_readdir(DIR* folder)
{
    static const auto next = reinterpret_cast<dirent* (*)(DIR*)>(dlsym(RTLD_NEXT, "readdir"));
    return unknown_kind(next(folder));
}

#if defined(__GLIBC__)
extern "C" dirent64* unknown_readdir64(DIR* folder) __asm__("readdir64");
extern "C" dirent64* unknown_readdir64(DIR* folder)
{
    static const auto next = reinterpret_cast<dirent64* (*)(DIR*)>(dlsym(RTLD_NEXT, "readdir64"));
    return unknown_kind(next(folder));
}
#endif
