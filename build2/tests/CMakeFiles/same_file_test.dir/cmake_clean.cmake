file(REMOVE_RECURSE
  "CMakeFiles/same_file_test.dir/same_file_test.cpp.o"
  "CMakeFiles/same_file_test.dir/same_file_test.cpp.o.d"
  "same_file_test"
  "same_file_test.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/same_file_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
