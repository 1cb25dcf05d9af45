// The byte rules applied to one byte at a time, for readers and for the tests that hold the block form to them.
#include "convert.h"
#include "convert_rules.h"

const char* convert_control(unsigned char byte) { return control_text(byte); }

const char* convert_extended(unsigned char byte) { return extended_text(byte); }
