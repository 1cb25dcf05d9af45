file(REMOVE_RECURSE
  "CMakeFiles/launch_exe.dir/launch.cpp.obj"
  "CMakeFiles/launch_exe.dir/launch.cpp.obj.d"
  "launch.exe"
  "launch.pdb"
  "liblaunch.dll.a"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/launch_exe.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
