# Build for x86-64 Linux with Debian's compiler of that name (the native one on x86-64, a cross compiler elsewhere);
# the release's static x86-64 program is built with it:
#   cmake -B build-x86_64 -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-linux-gnu.cmake && cmake --build build-x86_64
# Debian package: g++ on x86-64, g++-x86-64-linux-gnu elsewhere.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(GSCOUR_TRIPLET x86_64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
