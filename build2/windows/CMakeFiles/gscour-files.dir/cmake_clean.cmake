file(REMOVE_RECURSE
  "CMakeFiles/gscour-files.dir/src/files/gscour_files.cpp.obj"
  "CMakeFiles/gscour-files.dir/src/files/gscour_files.cpp.obj.d"
  "CMakeFiles/gscour-files.dir/src/files/windows.cpp.obj"
  "CMakeFiles/gscour-files.dir/src/files/windows.cpp.obj.d"
  "gscour-files.exe"
  "gscour-files.pdb"
  "libgscour-files.dll.a"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/gscour-files.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
