
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/h-release/bench/dos_copy.cpp" "src/platform/dos/CMakeFiles/copy_com.dir/__/__/__/bench/dos_copy.cpp.obj" "gcc" "src/platform/dos/CMakeFiles/copy_com.dir/__/__/__/bench/dos_copy.cpp.obj.d"
  "/work/h-release/src/platform/dos.cpp" "src/platform/dos/CMakeFiles/copy_com.dir/__/dos.cpp.obj" "gcc" "src/platform/dos/CMakeFiles/copy_com.dir/__/dos.cpp.obj.d"
  "/work/h-release/src/platform/dos/start.cpp" "src/platform/dos/CMakeFiles/copy_com.dir/start.cpp.obj" "gcc" "src/platform/dos/CMakeFiles/copy_com.dir/start.cpp.obj.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
