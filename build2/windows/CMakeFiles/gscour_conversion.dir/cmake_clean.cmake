file(REMOVE_RECURSE
  "CMakeFiles/gscour_conversion.dir/src/convert_block.cpp.obj"
  "CMakeFiles/gscour_conversion.dir/src/convert_block.cpp.obj.d"
  "CMakeFiles/gscour_conversion.dir/src/convert_word.cpp.obj"
  "CMakeFiles/gscour_conversion.dir/src/convert_word.cpp.obj.d"
  "libgscour_conversion.a"
  "libgscour_conversion.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/gscour_conversion.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
