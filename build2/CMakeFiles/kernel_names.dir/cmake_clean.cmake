file(REMOVE_RECURSE
  "CMakeFiles/kernel_names.dir/bench/kernel_names.cpp.o"
  "CMakeFiles/kernel_names.dir/bench/kernel_names.cpp.o.d"
  "kernel_names"
  "kernel_names.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/kernel_names.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
