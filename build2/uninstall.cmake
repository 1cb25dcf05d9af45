# Removes what cmake --install puts in place under this build's prefix, or under PREFIX where it is given
# (cmake -DPREFIX=/opt/gscour -P uninstall.cmake), and DESTDIR. The files are listed by installing into a scratch
# folder, since the install manifest is rewritten by every install, cpack's included.
set(scratch "/work/h-release/build2/uninstall-scratch")
file(REMOVE_RECURSE "${scratch}")
set(prefix_option "")
if(DEFINED PREFIX)
  set(prefix_option --prefix "${PREFIX}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${scratch}"
                        "${CMAKE_COMMAND}" --install "/work/h-release/build2" ${prefix_option}
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot list the installed files")
endif()
# The scratch install's own manifest lists its files; nothing is globbed, since the build folder's name may hold
# glob characters.
file(STRINGS "/work/h-release/build2/install_manifest.txt" installed)
string(LENGTH "${scratch}" scratch_length)
set(folders "")
foreach(file IN LISTS installed)
  # Older CMake writes the paths with DESTDIR in front, newer without.
  string(FIND "${file}" "${scratch}" at)
  if(at EQUAL 0)
    string(SUBSTRING "${file}" ${scratch_length} -1 file)
  endif()
  set(path "$ENV{DESTDIR}${file}")
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Removing ${path}")
    file(REMOVE "${path}")
  endif()
  get_filename_component(folder "${path}" DIRECTORY)
  get_filename_component(name "${folder}" NAME)
  if(name STREQUAL "gscour")
    list(APPEND folders "${folder}")
  endif()
endforeach()
# Only the folders of gscour's own, and only once empty: rmdir removes no other.
list(REMOVE_DUPLICATES folders)
foreach(folder IN LISTS folders)
  execute_process(COMMAND rmdir "${folder}" RESULT_VARIABLE kept OUTPUT_QUIET ERROR_QUIET)
  if(NOT kept)
    message(STATUS "Removing ${folder}")
  endif()
endforeach()
file(REMOVE_RECURSE "${scratch}")
