file(REMOVE_RECURSE
  "CMakeFiles/kernel_names.dir/bench/kernel_names.cpp.obj"
  "CMakeFiles/kernel_names.dir/bench/kernel_names.cpp.obj.d"
  "kernel_names.exe"
  "kernel_names.pdb"
  "libkernel_names.dll.a"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/kernel_names.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
