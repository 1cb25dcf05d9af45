file(REMOVE_RECURSE
  "CMakeFiles/reference.dir/reference.cpp.o"
  "CMakeFiles/reference.dir/reference.cpp.o.d"
  "libreference.a"
  "libreference.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/reference.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
