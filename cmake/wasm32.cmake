# The page's WebAssembly module and the page, from clang with wasm-ld (Debian packages clang, lld) and no C
# library. The native build makes them this way too:
#   cmake -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32.cmake && cmake --build build-web
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(GSCOUR_PLATFORM web)
if(NOT CMAKE_CXX_COMPILER)
  set(CMAKE_CXX_COMPILER clang++)
endif()
set(CMAKE_CXX_COMPILER_TARGET wasm32)
# CMake's own check of the compiler would link a program with a C library, which a module has not; cmake/web.cmake
# checks instead that the compiler and wasm-ld build a module.
set(CMAKE_CXX_COMPILER_WORKS TRUE)
