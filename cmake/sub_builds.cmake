# GSCOUR.COM, gscour.exe and the page's module, each built from this source tree in a build folder of its own
# with its toolchain file, configured with this one and built with it. The flags of this build and of its
# environment (CXXFLAGS, LDFLAGS, a distribution's or a sanitizer's) are for this machine's program, so none of
# them reaches a sub-build.
#
# gscour_sub_build(NAME TOOLCHAIN OUTPUTS VARIABLES CMAKE-ARGUMENTS...) configures build folder NAME with
# cmake/TOOLCHAIN.cmake and the arguments, and adds target gscour_NAME that builds it. The sub-build says in
# built.cmake what it made (GSCOUR_BUILT: the paths of the OUTPUTS that it could make), or why not
# (GSCOUR_NOT_BUILT); this sets GSCOUR_<NAME>_BUILT to ON or OFF, GSCOUR_<NAME>_NOT_BUILT to the reason, and each
# of the list VARIABLES to the path at its place in GSCOUR_BUILT.
function(gscour_sub_build name toolchain outputs variables)
  set(dir "${PROJECT_BINARY_DIR}/${name}")
  string(TOUPPER "${name}" upper)
  file(REMOVE "${dir}/built.cmake")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env --unset=CXXFLAGS --unset=CFLAGS --unset=CPPFLAGS --unset=LDFLAGS
            --unset=CXX --unset=CC
            "${CMAKE_COMMAND}" -S "${PROJECT_SOURCE_DIR}" -B "${dir}" -G "${CMAKE_GENERATOR}"
            "-DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}"
            "-DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/${toolchain}.cmake"
            "-DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}"
            "-DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}" ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0 OR NOT EXISTS "${dir}/built.cmake")
    message(FATAL_ERROR "The ${name} build (${dir}) failed to configure:\n${output}")
  endif()
  include("${dir}/built.cmake")
  if(DEFINED GSCOUR_NOT_BUILT)
    set(GSCOUR_${upper}_BUILT OFF PARENT_SCOPE)
    set(GSCOUR_${upper}_NOT_BUILT "${GSCOUR_NOT_BUILT}" PARENT_SCOPE)
    return()
  endif()
  # With make, the sub-build's make shares the jobs of this one.
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    set(build_command $(MAKE) -C "${dir}")
  else()
    set(build_command "${CMAKE_COMMAND}" --build "${dir}")
  endif()
  add_custom_target(gscour_${name} ALL COMMAND ${build_command} BYPRODUCTS ${GSCOUR_BUILT}
                    COMMENT "Building ${outputs}" VERBATIM)
  set(GSCOUR_${upper}_BUILT ON PARENT_SCOPE)
  foreach(path ${GSCOUR_BUILT})
    list(POP_FRONT variables variable)
    set(${variable} "${path}" PARENT_SCOPE)
  endforeach()
endfunction()

# Each optional part is ON (built, or the configure stops and names what is missing), OFF, or AUTO, the default:
# built where this machine can, decided at every configure, so that a build folder made before a tool was
# installed takes it up. gscour_part(VARIABLE DESCRIPTION) makes the cache entry and sets VARIABLE_CHOICE to ON,
# OFF or AUTO.
function(gscour_part variable description)
  set(${variable} AUTO CACHE STRING "${description}: ON, OFF or AUTO (where this machine can)")
  set_property(CACHE ${variable} PROPERTY STRINGS AUTO ON OFF)
  string(TOUPPER "${${variable}}" choice)
  if(choice MATCHES "^(1|ON|YES|TRUE|Y)$")
    set(choice ON)
  elseif(choice MATCHES "^(0|OFF|NO|FALSE|N)$")
    set(choice OFF)
  elseif(NOT choice STREQUAL "AUTO")
    message(FATAL_ERROR "${variable} is ON, OFF or AUTO, not ${${variable}}")
  endif()
  set(${variable}_CHOICE ${choice} PARENT_SCOPE)
endfunction()
# gscour_part_made(VARIABLE OUTPUTS BUILT REASON) records whether the part was made, for the line that ends the
# configure; a part that is ON and was not made stops the configure with the reason.
function(gscour_part_made variable outputs built reason)
  if(built)
    set_property(GLOBAL APPEND PROPERTY GSCOUR_PARTS_BUILT "${outputs}")
  elseif(${variable}_CHOICE STREQUAL "ON")
    message(FATAL_ERROR "${variable} is ON, and ${outputs} cannot be built: ${reason}")
  else()
    set_property(GLOBAL APPEND PROPERTY GSCOUR_PARTS_LEFT_OUT "${outputs} (${reason})")
  endif()
endfunction()

# GSCOUR.COM, from the same compiler as this build, where it can make 16-bit x86 code; with tests, the test
# launcher with it (and with gscour.exe, its own).
# The release's static Linux programs come without them, so their builds turn them off.
gscour_part(GSCOUR_DOS "Also build GSCOUR.COM, where the compiler can make 16-bit x86 code")
if(GSCOUR_DOS_CHOICE STREQUAL "OFF")
  set(GSCOUR_DOS_NOT_BUILT "GSCOUR_DOS is OFF")
else()
  gscour_sub_build(dos dos GSCOUR.COM "GSCOUR_DOS_COM;GSCOUR_DOS_LAUNCHER" "-DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}"
                   "-DGSCOUR_TEST_LAUNCHER=${BUILD_TESTING}" "-DGSCOUR_COM_DIRECTORY=${PROJECT_BINARY_DIR}")
endif()
gscour_part_made(GSCOUR_DOS GSCOUR.COM "${GSCOUR_DOS_BUILT}" "${GSCOUR_DOS_NOT_BUILT}")
if(GSCOUR_DOS_BUILT)
  # bench/dos builds the copy loop that it times GSCOUR.COM against, build/bench/dcopy.com, through this build.
  add_custom_target(copy_com COMMAND "${CMAKE_COMMAND}" --build "${PROJECT_BINARY_DIR}/dos" --target copy_com VERBATIM)
endif()

# The offline page, build/web/gscour.html, where clang can target wasm32 and link with wasm-ld.
gscour_part(GSCOUR_PAGE "Also build the offline page, where clang and wasm-ld can make its module")
find_program(GSCOUR_WASM_CXX clang++)
if(GSCOUR_PAGE_CHOICE STREQUAL "OFF")
  set(GSCOUR_WEB_NOT_BUILT "GSCOUR_PAGE is OFF")
elseif(GSCOUR_WASM_CXX)
  gscour_sub_build(web wasm32 gscour.html "GSCOUR_WEB_MODULE;GSCOUR_WEB_PAGE" "-DCMAKE_CXX_COMPILER=${GSCOUR_WASM_CXX}")
else()
  gscour_tools_needed(GSCOUR_WEB_NOT_BUILT clang++ wasm-ld)
endif()
gscour_part_made(GSCOUR_PAGE gscour.html "${GSCOUR_WEB_BUILT}" "${GSCOUR_WEB_NOT_BUILT}")

# gscour.exe beside a native build; AUTO leaves it out of a cross build, whose tests could not run it.
gscour_part(GSCOUR_WINDOWS "Also cross-build gscour.exe and gscour-files.exe with MinGW-w64")
find_program(GSCOUR_MINGW_CXX x86_64-w64-mingw32-g++)
if(GSCOUR_WINDOWS_CHOICE STREQUAL "OFF")
  set(GSCOUR_WINDOWS_NOT_BUILT "GSCOUR_WINDOWS is OFF")
elseif(NOT GSCOUR_MINGW_CXX)
  gscour_tools_needed(GSCOUR_WINDOWS_NOT_BUILT x86_64-w64-mingw32-g++)
elseif(CMAKE_CROSSCOMPILING AND GSCOUR_WINDOWS_CHOICE STREQUAL "AUTO")
  set(GSCOUR_WINDOWS_NOT_BUILT "this is a cross build")
else()
  gscour_sub_build(windows mingw-w64 "gscour.exe and gscour-files.exe"
                   "GSCOUR_WINDOWS_EXE;GSCOUR_WINDOWS_FILES_EXE;GSCOUR_WINDOWS_LAUNCHER" -DCMAKE_BUILD_TYPE=Release
                   "-DGSCOUR_TEST_LAUNCHER=${BUILD_TESTING}")
endif()
gscour_part_made(GSCOUR_WINDOWS "gscour.exe and gscour-files.exe" "${GSCOUR_WINDOWS_BUILT}"
                 "${GSCOUR_WINDOWS_NOT_BUILT}")

# One line for all of them.
get_property(built GLOBAL PROPERTY GSCOUR_PARTS_BUILT)
get_property(left_out GLOBAL PROPERTY GSCOUR_PARTS_LEFT_OUT)
foreach(list built left_out)
  if(NOT ${list})
    set(${list} none)
  endif()
endforeach()
list(JOIN built ", " built)
list(JOIN left_out ", " left_out)
message(STATUS "Optional parts built: ${built}; left out: ${left_out}")
