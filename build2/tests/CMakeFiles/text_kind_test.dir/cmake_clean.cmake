file(REMOVE_RECURSE
  "CMakeFiles/text_kind_test.dir/text_kind_test.cpp.o"
  "CMakeFiles/text_kind_test.dir/text_kind_test.cpp.o.d"
  "text_kind_test"
  "text_kind_test.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/text_kind_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
