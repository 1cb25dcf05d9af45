# GSCOUR.COM, the 16-bit DOS program, from g++ or clang (-m16) with no C library; the compiler is the one CMake
# finds (CXX) unless CMAKE_CXX_COMPILER names one. The native build makes it this way too:
#   cmake -B build-dos -DCMAKE_TOOLCHAIN_FILE=cmake/dos.cmake && cmake --build build-dos
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(GSCOUR_PLATFORM dos)
# A program needs DOS's start-up code and linker script, which the checks of the compiler do not have.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
