// The one-byte form of the conversion of code page 437 bytes outside 0x20-0x7F into plain 7-bit text.
#ifndef GSCOUR_CONVERT_H
#define GSCOUR_CONVERT_H

// The replacement of control byte 0x00-0x1F: one to eight bytes, ended by a zero byte.
const char* convert_control(unsigned char byte);

// The replacement of extended byte 0x80-0xFF: one or two bytes, ended by a zero byte.
const char* convert_extended(unsigned char byte);

#endif
