file(REMOVE_RECURSE
  "CMakeFiles/gscour.dir/src/gscour.cpp.o"
  "CMakeFiles/gscour.dir/src/gscour.cpp.o.d"
  "CMakeFiles/gscour.dir/src/platform/posix.cpp.o"
  "CMakeFiles/gscour.dir/src/platform/posix.cpp.o.d"
  "gscour"
  "gscour.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/gscour.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
