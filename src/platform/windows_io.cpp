// What both programs do alike with Win32 handles.
#include "windows_io.h"

#include <algorithm>

namespace windows_io {

DWORD call_length(size count) { return count < 0x40000000 ? static_cast<DWORD>(count) : 0x40000000u; }

bool write_all(HANDLE handle, const void* bytes, size count, DWORD& error)
{
    const auto* next = static_cast<const unsigned char*>(bytes);
    while (count > 0) {
        DWORD written = 0;
        if (!WriteFile(handle, next, call_length(count), &written, nullptr)) {
            error = GetLastError();
            return false;
        }
        if (written == 0) {
            error = ERROR_DISK_FULL;
            return false;
        }
        next += written;
        count -= written;
    }
    return true;
}

bool write_text(HANDLE handle, const char* text, size count, DWORD& error)
{
    std::wstring wide;
    for (const wchar_t c : widen(text, count)) {
        if (c == L'\n')
            wide += L'\r';
        wide += c;
    }
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        DWORD done = 0;
        if (WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &done, nullptr))
            return true;
        error = GetLastError();
        return false;
    }
    const UINT code_page = GetConsoleOutputCP() != 0 ? GetConsoleOutputCP() : GetOEMCP();
    const int length =
        WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), &bytes[0], length, nullptr, nullptr);
    return write_all(handle, bytes.data(), bytes.size(), error);
}

size describe_error(DWORD error, char* text, size capacity)
{
    wchar_t words[512];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, words,
                                  sizeof words / sizeof *words, nullptr);
    while (length > 0 && (words[length - 1] == L'\r' || words[length - 1] == L'\n' || words[length - 1] == L'.' ||
                          words[length - 1] == L' '))
        --length;
    const std::string said =
        length > 0 ? narrow(words, length) : "Windows error " + std::to_string(static_cast<unsigned long>(error));
    const size count = std::min<size>(said.size(), capacity);
    std::copy(said.data(), said.data() + count, text);
    return count;
}

std::string narrow(const wchar_t* text, size count)
{
    const int wide = static_cast<int>(count);
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, wide, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, wide, &out[0], length, nullptr, nullptr);
    return out;
}

std::wstring widen(const char* text, size count)
{
    const int bytes = static_cast<int>(count);
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, bytes, nullptr, 0);
    std::wstring out(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, bytes, &out[0], length);
    return out;
}

}  // namespace windows_io
