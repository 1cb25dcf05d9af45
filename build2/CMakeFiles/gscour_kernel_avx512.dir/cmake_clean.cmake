file(REMOVE_RECURSE
  "CMakeFiles/gscour_kernel_avx512.dir/src/convert_avx512.cpp.o"
  "CMakeFiles/gscour_kernel_avx512.dir/src/convert_avx512.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/gscour_kernel_avx512.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
