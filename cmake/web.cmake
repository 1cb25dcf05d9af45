# gscour.html: the same driver and conversion, built freestanding as a WebAssembly module with the web
# platform layer and inlined into one page that works offline, wherever clang can target wasm32 and wasm-ld
# links. The module gets flags of its own: the native build's flags are for another machine.
find_program(GSCOUR_WASM_CLANG NAMES clang clang-14 DOC "clang for the WebAssembly module")
find_program(GSCOUR_WASM_LD NAMES wasm-ld wasm-ld-14 DOC "The WebAssembly linker")

set(GSCOUR_WEB_DIR ${PROJECT_BINARY_DIR}/web)
set(GSCOUR_WEB_PAGE ${GSCOUR_WEB_DIR}/gscour.html)
set(GSCOUR_WEB_COMPILE_FLAGS --target=wasm32 -std=c++17 -O2 -ffreestanding -nostdlib -fno-exceptions -fno-rtti
    -fno-threadsafe-statics -mbulk-memory ${GSCOUR_WARNINGS})
if(CMAKE_COMPILE_WARNING_AS_ERROR)
  list(APPEND GSCOUR_WEB_COMPILE_FLAGS -Werror)
endif()
# The module's memory holds its static buffers and, first, a 64 KiB stack, so that an overflow traps instead of
# overwriting data. Nothing allocates, so no file makes it grow.
set(GSCOUR_WEB_LINK_FLAGS --no-entry --stack-first -z stack-size=65536 --strip-all)

# Builds and links a small module the way the real one is built, to see that the tools can.
function(gscour_check_web result)
  set(${result} OFF PARENT_SCOPE)
  if(NOT GSCOUR_WASM_CLANG OR NOT GSCOUR_WASM_LD)
    return()
  endif()
  set(dir ${PROJECT_BINARY_DIR}/CMakeFiles/gscour_check_web)
  file(WRITE ${dir}/check.cpp "extern \"C\" __attribute__((export_name(\"run\"))) int run() { return 2; }\n")
  execute_process(COMMAND ${GSCOUR_WASM_CLANG} --target=wasm32 -ffreestanding -nostdlib -mbulk-memory -c check.cpp
                  -o check.o WORKING_DIRECTORY ${dir} RESULT_VARIABLE compiled OUTPUT_QUIET ERROR_QUIET)
  if(compiled EQUAL 0)
    execute_process(COMMAND ${GSCOUR_WASM_LD} --no-entry check.o -o check.wasm
                    WORKING_DIRECTORY ${dir} RESULT_VARIABLE linked OUTPUT_QUIET ERROR_QUIET)
    if(linked EQUAL 0)
      set(${result} ON PARENT_SCOPE)
    endif()
  endif()
endfunction()

# The page's "Download all" zips with fflate, pinned with its checksum in src/platform/web/package-lock.json and
# installed by npm into the build folder, again whenever the lock file changes. Sets result to its browser build,
# or to nothing where npm is missing or fails.
function(gscour_install_zip_library result)
  set(${result} "" PARENT_SCOPE)
  find_program(GSCOUR_NPM npm DOC "npm, which installs the page's zip library")
  set(dir ${PROJECT_BINARY_DIR}/npm)
  set(library ${dir}/node_modules/fflate/umd/index.js)
  set(lock ${PROJECT_SOURCE_DIR}/src/platform/web/package-lock.json)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${lock})
  file(SHA256 ${lock} wanted)
  set(installed_from "")
  if(EXISTS ${dir}/installed-lock)
    file(READ ${dir}/installed-lock installed_from)
  endif()
  if(EXISTS ${library} AND installed_from STREQUAL wanted)
    set(${result} ${library} PARENT_SCOPE)
    return()
  endif()
  if(NOT GSCOUR_NPM)
    return()
  endif()
  file(MAKE_DIRECTORY ${dir})
  configure_file(${PROJECT_SOURCE_DIR}/src/platform/web/package.json ${dir}/package.json COPYONLY)
  configure_file(${lock} ${dir}/package-lock.json COPYONLY)
  execute_process(COMMAND ${GSCOUR_NPM} ci --no-audit --no-fund --prefer-offline --loglevel=error
                  WORKING_DIRECTORY ${dir} RESULT_VARIABLE installed)
  if(installed EQUAL 0 AND EXISTS ${library})
    file(WRITE ${dir}/installed-lock ${wanted})
    set(${result} ${library} PARENT_SCOPE)
  endif()
endfunction()

if(NOT WIN32)
  gscour_check_web(GSCOUR_CAN_BUILD_WEB)
endif()

if(GSCOUR_CAN_BUILD_WEB)
  file(MAKE_DIRECTORY ${GSCOUR_WEB_DIR})
  file(GLOB GSCOUR_WEB_HEADERS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/platform/*.h)
  set(objects)
  foreach(source ${GSCOUR_CORE_SOURCES} ${PROJECT_SOURCE_DIR}/src/platform/web.cpp)
    get_filename_component(name ${source} NAME_WE)
    set(object ${GSCOUR_WEB_DIR}/${name}.o)
    add_custom_command(OUTPUT ${object}
      COMMAND ${GSCOUR_WASM_CLANG} ${GSCOUR_WEB_COMPILE_FLAGS} -DGSCOUR_WEB -DGSCOUR_VERSION="${PROJECT_VERSION}"
              -I${PROJECT_SOURCE_DIR}/src -c ${source} -o ${object}
      DEPENDS ${source} ${GSCOUR_WEB_HEADERS}
      COMMENT "Compiling ${name}.cpp for WebAssembly" VERBATIM)
    list(APPEND objects ${object})
  endforeach()
  add_custom_command(OUTPUT ${GSCOUR_WEB_DIR}/gscour.wasm
    COMMAND ${GSCOUR_WASM_LD} ${GSCOUR_WEB_LINK_FLAGS} ${objects} -o ${GSCOUR_WEB_DIR}/gscour.wasm
    DEPENDS ${objects} COMMENT "Linking gscour.wasm" VERBATIM)

  set(web ${PROJECT_SOURCE_DIR}/src/platform/web)
  gscour_install_zip_library(zip_library)
endif()
if(GSCOUR_CAN_BUILD_WEB AND zip_library)
  add_custom_command(OUTPUT ${GSCOUR_WEB_PAGE}
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${web}/page.html -DMODULE=${GSCOUR_WEB_DIR}/gscour.wasm
            -DRUN_SCRIPT=${web}/run.js -DWORKER_SCRIPT=${web}/worker.js -DPAGE_SCRIPT=${web}/page.js
            -DSTYLE=${web}/page.css -DZIP_LIBRARY=${zip_library} -DZIP_WORKER_SCRIPT=${web}/zip_worker.js
            -DVERSION=${PROJECT_VERSION} -DOUTPUT=${GSCOUR_WEB_PAGE} -P ${PROJECT_SOURCE_DIR}/cmake/web_page.cmake
    DEPENDS ${GSCOUR_WEB_DIR}/gscour.wasm ${web}/page.html ${web}/page.css ${web}/run.js ${web}/worker.js
            ${web}/page.js ${web}/zip_worker.js ${zip_library} ${PROJECT_SOURCE_DIR}/cmake/web_page.cmake
    COMMENT "Making gscour.html" VERBATIM)
  add_custom_target(gscour_web ALL DEPENDS ${GSCOUR_WEB_PAGE})
  install(FILES ${GSCOUR_WEB_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/gscour)
elseif(GSCOUR_CAN_BUILD_WEB)
  message(STATUS "gscour.html skipped: its zip library could not be installed with npm (Debian package npm)")
elseif(NOT WIN32)
  message(STATUS "gscour.html skipped: needs clang that targets wasm32 and wasm-ld (found: "
                 "${GSCOUR_WASM_CLANG}, ${GSCOUR_WASM_LD})")
endif()
