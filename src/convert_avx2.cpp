// The vector kernel with 32-byte AVX2 vectors; this file alone is compiled for AVX2, and convert_block calls it
// only where the processor has it.
#include "convert_groups.h"

size convert_groups_avx2(const unsigned char* in, size count, unsigned char*& out, group_path path)
{
    return convert_groups<bytes32>(in, count, out, path);
}
