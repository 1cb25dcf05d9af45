// A test-only Windows program: launch.exe file output program
// Runs program with standard input and standard output both on file, as a Windows caller can hand them over and
// cmd.exe cannot: input opened for reading at the start; output, as output says, opened for reading and writing,
// not truncated, at a byte offset or at the "end", or opened to "append" only, or "read-append": one handle for
// reading and appending as both. Standard error is passed on. Ends with the program's exit status, or 255 where
// it could not be started.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

namespace {

// Opens path as an inheritable handle with access, shared with every other opener.
HANDLE open_inheritable(const char* path, DWORD access)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

[[noreturn]] void give_up(const char* what)
{
    fprintf(stderr, "launch: %s: Windows error %lu\n", what, static_cast<unsigned long>(GetLastError()));
    exit(255);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: launch.exe file output program\n");
        return 255;
    }
    const char* const how = argv[2];
    HANDLE input, output;
    if (strcmp(how, "read-append") == 0) {
        input = output = open_inheritable(argv[1], GENERIC_READ | FILE_APPEND_DATA | SYNCHRONIZE);
    } else {
        input = open_inheritable(argv[1], GENERIC_READ);
        output = open_inheritable(argv[1], strcmp(how, "append") == 0 ? FILE_APPEND_DATA | SYNCHRONIZE
                                                                      : GENERIC_READ | GENERIC_WRITE);
    }
    if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE)
        give_up(argv[1]);
    LARGE_INTEGER position{};
    position.QuadPart = _strtoi64(how, nullptr, 10);
    if (!SetFilePointerEx(output, position, nullptr, strcmp(how, "end") == 0 ? FILE_END : FILE_BEGIN))
        give_up("seek");
    HANDLE error = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_ERROR_HANDLE), GetCurrentProcess(), &error, 0, TRUE,
                         DUPLICATE_SAME_ACCESS))
        give_up("standard error");

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = error;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(argv[3], nullptr, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        give_up(argv[3]);
    DWORD status = 255;
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
}
