file(REMOVE_RECURSE
  "CMakeFiles/launch_com.dir/__/__/src/platform/dos.cpp.obj"
  "CMakeFiles/launch_com.dir/__/__/src/platform/dos.cpp.obj.d"
  "CMakeFiles/launch_com.dir/__/__/src/platform/dos/start.cpp.obj"
  "CMakeFiles/launch_com.dir/__/__/src/platform/dos/start.cpp.obj.d"
  "CMakeFiles/launch_com.dir/launch.cpp.obj"
  "CMakeFiles/launch_com.dir/launch.cpp.obj.d"
  "launch.elf"
  "launch.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/launch_com.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
