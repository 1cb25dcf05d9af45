# What a cross build for Linux with Debian's cross compilers needs, for the toolchain file that includes it
# after setting CMAKE_SYSTEM_PROCESSOR and GSCOUR_TRIPLET (the compilers' prefix, Debian's multiarch name).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${GSCOUR_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${GSCOUR_TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${GSCOUR_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
