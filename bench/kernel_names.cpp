// Prints the name of each kernel that this processor runs, fastest first, for bench/run.
#include "convert_kernels.h"

#include <cstdio>

int main()
{
    for (const convert_kernel& kernel : convert_kernels)
        if (kernel.available())
            std::printf("%s\n", kernel.name);
}
