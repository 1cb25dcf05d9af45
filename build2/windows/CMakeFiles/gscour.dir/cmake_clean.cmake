file(REMOVE_RECURSE
  "CMakeFiles/gscour.dir/src/gscour.cpp.obj"
  "CMakeFiles/gscour.dir/src/gscour.cpp.obj.d"
  "CMakeFiles/gscour.dir/src/platform/windows.cpp.obj"
  "CMakeFiles/gscour.dir/src/platform/windows.cpp.obj.d"
  "gscour.exe"
  "gscour.pdb"
  "libgscour.dll.a"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/gscour.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
