file(REMOVE_RECURSE
  "CMakeFiles/gscour_com.dir/__/__/convert_block.cpp.obj"
  "CMakeFiles/gscour_com.dir/__/__/convert_block.cpp.obj.d"
  "CMakeFiles/gscour_com.dir/__/__/gscour.cpp.obj"
  "CMakeFiles/gscour_com.dir/__/__/gscour.cpp.obj.d"
  "CMakeFiles/gscour_com.dir/__/dos.cpp.obj"
  "CMakeFiles/gscour_com.dir/__/dos.cpp.obj.d"
  "CMakeFiles/gscour_com.dir/convert_386.cpp.obj"
  "CMakeFiles/gscour_com.dir/convert_386.cpp.obj.d"
  "CMakeFiles/gscour_com.dir/start.cpp.obj"
  "CMakeFiles/gscour_com.dir/start.cpp.obj.d"
  "gscour.elf"
  "gscour.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/gscour_com.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
