// A test-only Windows program of the GUI subsystem, as an IDE, a scheduler or pythonw is: gui_launch.exe how command
// Starts command (a program and its arguments, one string) as such a program does, on a new console ("new") or
// with nothing handed over ("plain"), so that Windows makes it a console of its own. Ends with the command's exit
// status, or 255 where it could not be started.
#include <string.h>
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    if (__argc != 3)
        return 255;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const DWORD flags = strcmp(__argv[1], "new") == 0 ? CREATE_NEW_CONSOLE : 0;
    if (!CreateProcessA(nullptr, __argv[2], nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup, &process))
        return 255;
    DWORD status = 255;
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
}
