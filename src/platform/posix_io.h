// What both programs do alike with POSIX descriptors: writing everything, closing standard output, and the
// system's words for an error. Each program decides itself what a failure means for it.
#ifndef GSCOUR_PLATFORM_POSIX_IO_H
#define GSCOUR_PLATFORM_POSIX_IO_H

#include "../size.h"

namespace posix_io {

// Whether a call on descriptor that just failed (errno says why) is worth another try, after waiting for events
// where the descriptor is non-blocking; otherwise false with the error in error.
bool try_again_when_ready(int descriptor, short events, int& error);

// Writes all count bytes to descriptor, completing short writes; false with the error in error, ENOSPC for a
// write that makes no progress.
bool write_all(int descriptor, const void* bytes, size count, int& error);

// Writes text to standard error, the last resort: a failure there is not told.
void write_standard_error(const char* text, size count);

// Closes standard output, after which a file system reports a write that failed late; false with the error.
bool close_standard_output(int& error);

// Copies the system's words for error into text, at most capacity bytes, and returns how many.
size describe_error(int error, char* text, size capacity);

}  // namespace posix_io

#endif
