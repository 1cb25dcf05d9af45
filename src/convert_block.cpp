// convert_block: the fastest kernel that this processor runs, then the table for the bytes that it leaves.
#include "convert_kernels.h"
#include "convert_table.h"

namespace {

constexpr bool same_text(const char* a, const char* b)
{
    for (; *a == *b; ++a, ++b)
        if (*a == '\0')
            return true;
    return false;
}

#if defined(GSCOUR_KERNEL)
// bench/run builds gscour with one kernel alone (CMake's GSCOUR_KERNEL) to time it against the others.
constexpr bool kernel_exists(const char* name)
{
    for (const convert_kernel& kernel : convert_kernels)
        if (same_text(kernel.name, name))
            return true;
    return false;
}
static_assert(kernel_exists(GSCOUR_KERNEL), "GSCOUR_KERNEL names no kernel of this build");
constexpr const char* only_kernel = GSCOUR_KERNEL;
#else
constexpr const char* only_kernel = nullptr;
#endif

const convert_kernel& chosen_kernel()
{
    for (const convert_kernel& kernel : convert_kernels)
        if ((only_kernel == nullptr || same_text(kernel.name, only_kernel)) && kernel.available())
            return kernel;
    return convert_kernels[sizeof convert_kernels / sizeof convert_kernels[0] - 1];  // the last runs anywhere
}

}  // namespace

size convert_block_with(const convert_kernel& kernel, const unsigned char* in, size count, unsigned char* out)
{
    unsigned char* end = out;
    const size done = kernel.convert(in, count, end);
    return static_cast<size>(replace_each(in + done, count - done, end) - out);
}

size convert_block(const unsigned char* in, size count, unsigned char* out)
{
    return convert_block_with(chosen_kernel(), in, count, out);
}
