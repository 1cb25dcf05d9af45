
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/h-release/src/gscour.cpp" "CMakeFiles/gscour.dir/src/gscour.cpp.obj" "gcc" "CMakeFiles/gscour.dir/src/gscour.cpp.obj.d"
  "/work/h-release/src/platform/windows.cpp" "CMakeFiles/gscour.dir/src/platform/windows.cpp.obj" "gcc" "CMakeFiles/gscour.dir/src/platform/windows.cpp.obj.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/h-release/build2/windows/CMakeFiles/gscour_conversion.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
