// Prints the name of each kernel that this processor runs, fastest first, for bench/run. Given a kernel's name,
// it prints nothing and fails with a message unless this processor runs that kernel; the build of gscour with one
// kernel alone checks so.
#include "convert_kernels.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1) {
        for (const convert_kernel& kernel : convert_kernels)
            if (std::strcmp(kernel.name, argv[1]) == 0 && kernel.available())
                return 0;
        std::fprintf(stderr, "GSCOUR_KERNEL=%s: this processor cannot run that kernel\n", argv[1]);
        return 1;
    }
    for (const convert_kernel& kernel : convert_kernels)
        if (kernel.available())
            std::printf("%s\n", kernel.name);
}
