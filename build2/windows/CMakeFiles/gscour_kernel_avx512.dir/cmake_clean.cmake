file(REMOVE_RECURSE
  "CMakeFiles/gscour_kernel_avx512.dir/src/convert_avx512.cpp.obj"
  "CMakeFiles/gscour_kernel_avx512.dir/src/convert_avx512.cpp.obj.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/gscour_kernel_avx512.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
