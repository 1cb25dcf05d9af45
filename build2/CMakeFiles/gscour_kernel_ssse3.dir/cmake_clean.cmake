file(REMOVE_RECURSE
  "CMakeFiles/gscour_kernel_ssse3.dir/src/convert_vector.cpp.o"
  "CMakeFiles/gscour_kernel_ssse3.dir/src/convert_vector.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/gscour_kernel_ssse3.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
