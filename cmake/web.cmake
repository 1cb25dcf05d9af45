# gscour.html: the same driver and conversion, built freestanding as a WebAssembly module with the web
# platform layer (cmake/wasm32.cmake) and inlined into one page that works offline.

set(GSCOUR_WEB_COMPILE_FLAGS -O2 -ffreestanding -nostdlib -fno-exceptions -fno-rtti -fno-threadsafe-statics
    -mbulk-memory ${GSCOUR_WARNINGS})
# The module's memory holds its static buffers and, first, a 64 KiB stack, so that an overflow traps instead of
# overwriting data. Nothing allocates, so no file makes it grow.
set(GSCOUR_WEB_LINK_FLAGS -nostdlib -Wl,--no-entry -Wl,--stack-first -Wl,-z,stack-size=65536 -Wl,--strip-all)

# Builds and links a small module the way the real one is built, to see that the tools can.
include(CheckCXXSourceCompiles)
string(REPLACE ";" " " CMAKE_REQUIRED_FLAGS "${GSCOUR_WEB_COMPILE_FLAGS}")
set(CMAKE_REQUIRED_LINK_OPTIONS ${GSCOUR_WEB_LINK_FLAGS})
check_cxx_source_compiles("extern \"C\" __attribute__((export_name(\"run\"))) int run() { return 2; }"
                          GSCOUR_CAN_BUILD_WEB)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(NOT GSCOUR_CAN_BUILD_WEB)
  gscour_not_built("${CMAKE_CXX_COMPILER} cannot build and link a wasm32 module (Debian packages clang, lld)")
  return()
endif()

# The page's "Download all" zips with fflate, pinned with its checksum in src/platform/web/package-lock.json and
# installed by npm into the build folder, again whenever the lock file changes. Sets result to its browser build,
# or to nothing where npm is missing or fails, and then failure to why.
function(gscour_install_zip_library result failure)
  set(${result} "" PARENT_SCOPE)
  set(${failure} "npm is needed (Debian package npm)" PARENT_SCOPE)
  find_program(GSCOUR_NPM npm DOC "npm, which installs the page's zip library")
  set(dir "${PROJECT_BINARY_DIR}/npm")
  set(library "${dir}/node_modules/fflate/umd/index.js")
  set(lock "${PROJECT_SOURCE_DIR}/src/platform/web/package-lock.json")
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${lock}")
  file(SHA256 "${lock}" wanted)
  set(installed_from "")
  if(EXISTS "${dir}/installed-lock")
    file(READ "${dir}/installed-lock" installed_from)
  endif()
  if(EXISTS "${library}" AND installed_from STREQUAL wanted)
    set(${result} "${library}" PARENT_SCOPE)
    return()
  endif()
  if(NOT GSCOUR_NPM)
    return()
  endif()
  file(MAKE_DIRECTORY "${dir}")
  configure_file("${PROJECT_SOURCE_DIR}/src/platform/web/package.json" "${dir}/package.json" COPYONLY)
  configure_file("${lock}" "${dir}/package-lock.json" COPYONLY)
  execute_process(COMMAND ${GSCOUR_NPM} ci --no-audit --no-fund --prefer-offline --loglevel=error
                  WORKING_DIRECTORY "${dir}" RESULT_VARIABLE installed ERROR_VARIABLE error)
  string(REGEX MATCH "[^\n]+" error "${error}")
  set(${failure} "npm ci failed in ${dir}: ${error}" PARENT_SCOPE)
  if(installed EQUAL 0 AND EXISTS "${library}")
    file(WRITE "${dir}/installed-lock" "${wanted}")
    set(${result} "${library}" PARENT_SCOPE)
  endif()
endfunction()
gscour_install_zip_library(zip_library failure)
if(NOT zip_library)
  gscour_not_built("its zip library could not be installed: ${failure}")
  return()
endif()

add_executable(gscour_module ${GSCOUR_CORE_SOURCES} "${PROJECT_SOURCE_DIR}/src/platform/web.cpp")
set_target_properties(gscour_module PROPERTIES OUTPUT_NAME gscour SUFFIX .wasm)
target_include_directories(gscour_module PRIVATE "${PROJECT_SOURCE_DIR}/src")
target_compile_definitions(gscour_module PRIVATE GSCOUR_WEB GSCOUR_VERSION="${PROJECT_VERSION}")
target_compile_options(gscour_module PRIVATE ${GSCOUR_WEB_COMPILE_FLAGS})
target_link_options(gscour_module PRIVATE ${GSCOUR_WEB_LINK_FLAGS})

set(web "${PROJECT_SOURCE_DIR}/src/platform/web")
set(page "${PROJECT_BINARY_DIR}/gscour.html")
add_custom_command(OUTPUT "${page}"
  COMMAND "${CMAKE_COMMAND}" "-DTEMPLATE=${web}/page.html" "-DMODULE=$<TARGET_FILE:gscour_module>"
          "-DRUN_SCRIPT=${web}/run.js" "-DWORKER_SCRIPT=${web}/worker.js" "-DPAGE_SCRIPT=${web}/page.js"
          "-DSTYLE=${web}/page.css" "-DZIP_LIBRARY=${zip_library}" "-DZIP_WORKER_SCRIPT=${web}/zip_worker.js"
          "-DVERSION=${PROJECT_VERSION}" "-DOUTPUT=${page}" -P "${PROJECT_SOURCE_DIR}/cmake/web_page.cmake"
  DEPENDS gscour_module "${web}/page.html" "${web}/page.css" "${web}/run.js" "${web}/worker.js" "${web}/page.js"
          "${web}/zip_worker.js" "${zip_library}" "${PROJECT_SOURCE_DIR}/cmake/web_page.cmake"
  COMMENT "Making gscour.html" VERBATIM)
add_custom_target(gscour_page ALL DEPENDS "${page}")
gscour_built("${PROJECT_BINARY_DIR}/gscour.wasm" "${page}")
