// The vector kernel with 16-byte vectors and the SSSE3 byte shuffle; this file alone is compiled for SSSE3, and
// convert_block calls it only where the processor has it.
#include "convert_groups.h"

size convert_groups_ssse3(const unsigned char* in, size count, unsigned char*& out, group_path path)
{
    return convert_groups<bytes16>(in, count, out, path);
}
