# Build for 32-bit x86 Linux with Debian's cross compiler; an x86-64 Linux runs its programs and tests natively:
#   cmake -B build-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/i686-linux-gnu.cmake && cmake --build build-i686
# Debian package: g++-i686-linux-gnu.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(GSCOUR_TRIPLET i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
