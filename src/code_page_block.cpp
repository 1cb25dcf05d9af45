// convert_block_from: code page 437 through convert_block, every other code page through the fastest kernel that
// takes it, then its table for the bytes that the kernel leaves.
#include "code_page_rules.h"
#include "convert_kernels.h"

namespace {

const code_page_kernel& chosen_code_page_kernel() { return first_available(code_page_kernels); }

}  // namespace

size convert_block_from_with(const code_page_kernel& kernel, code_page page, const unsigned char* in, size count,
                             unsigned char* out)
{
    unsigned char* end = out;
    const size done = kernel.convert(page, in, count, end);
    return static_cast<size>(replace_each(in + done, count - done, end, table_of(page)) - out);
}

size convert_block_from(code_page page, const unsigned char* in, size count, unsigned char* out)
{
    if (page == code_page::cp437)
        return convert_block(in, count, out);
    return convert_block_from_with(chosen_code_page_kernel(), page, in, count, out);
}
