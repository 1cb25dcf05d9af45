file(REMOVE_RECURSE
  "CMakeFiles/gscour_conversion.dir/src/convert_block.cpp.o"
  "CMakeFiles/gscour_conversion.dir/src/convert_block.cpp.o.d"
  "CMakeFiles/gscour_conversion.dir/src/convert_word.cpp.o"
  "CMakeFiles/gscour_conversion.dir/src/convert_word.cpp.o.d"
  "libgscour_conversion.a"
  "libgscour_conversion.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/gscour_conversion.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
