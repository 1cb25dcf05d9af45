file(REMOVE_RECURSE
  "CMakeFiles/copy_com.dir/__/__/__/bench/dos_copy.cpp.obj"
  "CMakeFiles/copy_com.dir/__/__/__/bench/dos_copy.cpp.obj.d"
  "CMakeFiles/copy_com.dir/__/dos.cpp.obj"
  "CMakeFiles/copy_com.dir/__/dos.cpp.obj.d"
  "CMakeFiles/copy_com.dir/start.cpp.obj"
  "CMakeFiles/copy_com.dir/start.cpp.obj.d"
  "dcopy.elf"
  "dcopy.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/copy_com.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
