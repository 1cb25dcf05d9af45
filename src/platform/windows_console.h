// The console that Explorer gives a program it starts by a double-click or a drop, for gscour.exe and
// gscour-files.exe alike: whether the program has one, and a wait for a key on it that nobody may be there to press.
#ifndef GSCOUR_PLATFORM_WINDOWS_CONSOLE_H
#define GSCOUR_PLATFORM_WINDOWS_CONSOLE_H

#include <windows.h>

// How long a window of its own stays open for a key: a console that nobody watches (a service's or a scheduled
// task's, started wrongly) must not hang.
inline constexpr DWORD key_wait_milliseconds = 60 * 1000;

// Whether the program is alone on a console with a window that is its standard input, output and error, as
// Explorer starts it; a program that starts it gives it a redirection or shares its console.
inline bool alone_on_own_console()
{
    DWORD processes[2], mode;
    if (GetConsoleProcessList(processes, 2) != 1 || GetConsoleWindow() == nullptr)
        return false;
    const DWORD streams[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (const DWORD stream : streams)
        if (!GetConsoleMode(GetStdHandle(stream), &mode))
            return false;
    return true;
}

// Waits until a key is pressed on the console of standard input, or for key_wait_milliseconds at most.
inline void wait_for_key()
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const ULONGLONG deadline = GetTickCount64() + key_wait_milliseconds;
    for (ULONGLONG now = GetTickCount64(); now < deadline; now = GetTickCount64()) {
        INPUT_RECORD record;
        DWORD count = 0;
        if (WaitForSingleObject(input, static_cast<DWORD>(deadline - now)) != WAIT_OBJECT_0 ||
            !ReadConsoleInputW(input, &record, 1, &count))
            return;
        if (count == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown)
            return;
    }
}

#endif
