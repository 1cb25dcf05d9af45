// One vector kernel of convert_block: the build compiles this file once for each instruction set, with
// GSCOUR_VECTOR_NAME naming the kernel and GSCOUR_VECTOR its vector type.
#include "convert_groups.h"

size GSCOUR_GLUE(convert_groups_, GSCOUR_VECTOR_NAME)(const unsigned char* in, size count, unsigned char*& out)
{
    return convert_groups<GSCOUR_VECTOR>(in, count, out);
}
