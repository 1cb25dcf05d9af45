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

add_executable(gscour_module ${GSCOUR_CORE_SOURCES} "${PROJECT_SOURCE_DIR}/src/code_page_block.cpp"
               "${PROJECT_SOURCE_DIR}/src/text_kind.cpp" "${PROJECT_SOURCE_DIR}/src/platform/web.cpp")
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
          "-DSTYLE=${web}/page.css" "-DZIP_NAMES_SCRIPT=${web}/zip_names.js" "-DWALK_ORDER_SCRIPT=${web}/walk_order.js"
          "-DZIP_WORKER_SCRIPT=${web}/zip_worker.js"
          "-DVERSION=${PROJECT_VERSION}" "-DOUTPUT=${page}" -P "${PROJECT_SOURCE_DIR}/cmake/web_page.cmake"
  DEPENDS gscour_module "${web}/page.html" "${web}/page.css" "${web}/run.js" "${web}/worker.js" "${web}/page.js"
          "${web}/zip_names.js" "${web}/walk_order.js" "${web}/zip_worker.js"
          "${PROJECT_SOURCE_DIR}/cmake/web_page.cmake"
  COMMENT "Making gscour.html" VERBATIM)
add_custom_target(gscour_page ALL DEPENDS "${page}")
gscour_built("${PROJECT_BINARY_DIR}/gscour.wasm" "${page}")
