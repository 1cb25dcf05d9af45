// The one type for sizes and counts of bytes in memory.
#ifndef GSCOUR_SIZE_H
#define GSCOUR_SIZE_H

using size = decltype(sizeof 0);

#endif
