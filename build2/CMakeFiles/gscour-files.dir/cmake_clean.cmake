file(REMOVE_RECURSE
  "CMakeFiles/gscour-files.dir/src/files/gscour_files.cpp.o"
  "CMakeFiles/gscour-files.dir/src/files/gscour_files.cpp.o.d"
  "CMakeFiles/gscour-files.dir/src/files/posix.cpp.o"
  "CMakeFiles/gscour-files.dir/src/files/posix.cpp.o.d"
  "gscour-files"
  "gscour-files.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/gscour-files.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
