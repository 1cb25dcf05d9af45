// What both programs do alike with Win32 handles: writing everything, text for the console, and Windows' words
// for an error. Each program decides itself what a failure means for it.
#ifndef GSCOUR_PLATFORM_WINDOWS_IO_H
#define GSCOUR_PLATFORM_WINDOWS_IO_H

#include "../size.h"

#include <windows.h>

#include <string>

namespace windows_io {

// The part of count bytes that one ReadFile or WriteFile call takes.
DWORD call_length(size count);

// Writes all count bytes to handle, completing short writes; false with the error in error, ERROR_DISK_FULL for a
// write that makes no progress.
bool write_all(HANDLE handle, const void* bytes, size count, DWORD& error);

// Writes UTF-8 text to handle at once: as characters on a console; otherwise in the console's code page (the OEM
// code page where there is none), with CR LF line ends, as cmd.exe's type shows a file. False with the error.
bool write_text(HANDLE handle, const char* text, size count, DWORD& error);

// Copies Windows' words for error, in UTF-8 without the full stop and line end it adds, into text, at most
// capacity bytes, and returns how many.
size describe_error(DWORD error, char* text, size capacity);

// UTF-8 to the wide characters of Windows and back.
std::string narrow(const wchar_t* text, size count);
std::wstring widen(const char* text, size count);

}  // namespace windows_io

#endif
