# Cross build of gscour.exe for 64-bit Windows with Debian's MinGW-w64:
#   cmake -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake && cmake --build build-win
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The headers declare the calls of the Windows versions up to _WIN32_WINNT: MinGW-w64 from 9 on (Debian 12) takes
# Windows 10 by default, older ones (Debian 11's) Windows XP, which lacks calls that src/platform/windows.cpp makes.
set(CMAKE_CXX_FLAGS_INIT -D_WIN32_WINNT=0x0A00)
# CXXFLAGS, CPPFLAGS and LDFLAGS in the environment are for this machine's own compiler (a distribution's build
# exports its hardening, whose -z options MinGW's linker refuses): the Windows build takes only
# -DCMAKE_CXX_FLAGS and the like.
unset(ENV{CXXFLAGS})
unset(ENV{CPPFLAGS})
unset(ENV{LDFLAGS})
