// The reference that every kernel is held to: the byte rules applied one byte at a time. The rules themselves
// are held to the hand-written fixture of replacements (Rules.EveryByteBecomesItsReplacement).
#ifndef GSCOUR_TESTS_REFERENCE_H
#define GSCOUR_TESTS_REFERENCE_H

#include "convert_kernels.h"

#include <string>
#include <vector>

std::string reference_replacement(unsigned char byte);
std::string reference_conversion(const std::string& input);

// convert_block done by kernel, into a buffer of exactly the documented size.
std::string kernel_conversion(const std::string& input, const convert_kernel& kernel);

// Every kernel that this processor runs, the portable one always; the first call names on standard output each
// kernel that it cannot run, and so that goes untested here.
std::vector<const convert_kernel*> runnable_kernels();

#endif
