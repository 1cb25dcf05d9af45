// The reference the fast kernels are held to: the text converted one byte at a time by convert_control and
// convert_extended.
#ifndef GSCOUR_TESTS_PLAIN_PATH_H
#define GSCOUR_TESTS_PLAIN_PATH_H

#include "convert_kernels.h"

#include <string>
#include <vector>

std::string plain_replacement(unsigned char byte);
std::string plain_path(const std::string& input);

// convert_block done by kernel, into a buffer of exactly the documented size.
std::string block_path(const std::string& input, convert_kernel kernel);

// Every kernel this processor can run; the portable one always.
std::vector<convert_kernel> kernels();
const char* name(convert_kernel kernel);

#endif
