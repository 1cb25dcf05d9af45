
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/h-release/src/convert_block.cpp" "src/platform/dos/CMakeFiles/gscour_com.dir/__/__/convert_block.cpp.obj" "gcc" "src/platform/dos/CMakeFiles/gscour_com.dir/__/__/convert_block.cpp.obj.d"
  "/work/h-release/src/gscour.cpp" "src/platform/dos/CMakeFiles/gscour_com.dir/__/__/gscour.cpp.obj" "gcc" "src/platform/dos/CMakeFiles/gscour_com.dir/__/__/gscour.cpp.obj.d"
  "/work/h-release/src/platform/dos.cpp" "src/platform/dos/CMakeFiles/gscour_com.dir/__/dos.cpp.obj" "gcc" "src/platform/dos/CMakeFiles/gscour_com.dir/__/dos.cpp.obj.d"
  "/work/h-release/src/platform/dos/convert_386.cpp" "src/platform/dos/CMakeFiles/gscour_com.dir/convert_386.cpp.obj" "gcc" "src/platform/dos/CMakeFiles/gscour_com.dir/convert_386.cpp.obj.d"
  "/work/h-release/src/platform/dos/start.cpp" "src/platform/dos/CMakeFiles/gscour_com.dir/start.cpp.obj" "gcc" "src/platform/dos/CMakeFiles/gscour_com.dir/start.cpp.obj.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
