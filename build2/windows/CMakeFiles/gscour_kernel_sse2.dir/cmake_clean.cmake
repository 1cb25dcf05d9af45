file(REMOVE_RECURSE
  "CMakeFiles/gscour_kernel_sse2.dir/src/convert_vector.cpp.obj"
  "CMakeFiles/gscour_kernel_sse2.dir/src/convert_vector.cpp.obj.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/gscour_kernel_sse2.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
