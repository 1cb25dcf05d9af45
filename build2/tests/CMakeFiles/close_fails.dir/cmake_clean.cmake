file(REMOVE_RECURSE
  "CMakeFiles/close_fails.dir/close_fails.cpp.o"
  "CMakeFiles/close_fails.dir/close_fails.cpp.o.d"
  "libclose_fails.pdb"
  "libclose_fails.so"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/close_fails.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
