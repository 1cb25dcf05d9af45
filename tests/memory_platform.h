// A stand-in platform for unit tests: standard output is a string in memory.
#ifndef GSCOUR_TESTS_MEMORY_PLATFORM_H
#define GSCOUR_TESTS_MEMORY_PLATFORM_H

#include <string>

// Everything written to standard output so far; the test clears it between cases.
std::string& memory_output();

#endif
