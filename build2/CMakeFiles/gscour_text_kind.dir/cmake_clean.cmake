file(REMOVE_RECURSE
  "CMakeFiles/gscour_text_kind.dir/src/text_kind.cpp.o"
  "CMakeFiles/gscour_text_kind.dir/src/text_kind.cpp.o.d"
  "libgscour_text_kind.a"
  "libgscour_text_kind.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/gscour_text_kind.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
