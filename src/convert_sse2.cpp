// The vector kernel with 16-byte SSE2 vectors, which every x86-64 processor has.
#include "convert_groups.h"

size convert_groups_sse2(const unsigned char* in, size count, unsigned char*& out)
{
    return convert_groups<bytes16>(in, count, out, group_path::sparse);
}
