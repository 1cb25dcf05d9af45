
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/h-release/src/convert_block.cpp" "CMakeFiles/gscour_module.dir/src/convert_block.cpp.obj" "gcc" "CMakeFiles/gscour_module.dir/src/convert_block.cpp.obj.d"
  "/work/h-release/src/convert_word.cpp" "CMakeFiles/gscour_module.dir/src/convert_word.cpp.obj" "gcc" "CMakeFiles/gscour_module.dir/src/convert_word.cpp.obj.d"
  "/work/h-release/src/gscour.cpp" "CMakeFiles/gscour_module.dir/src/gscour.cpp.obj" "gcc" "CMakeFiles/gscour_module.dir/src/gscour.cpp.obj.d"
  "/work/h-release/src/platform/web.cpp" "CMakeFiles/gscour_module.dir/src/platform/web.cpp.obj" "gcc" "CMakeFiles/gscour_module.dir/src/platform/web.cpp.obj.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
