file(REMOVE_RECURSE
  "CMakeFiles/byte_verdicts_avx2.dir/byte_verdicts.cpp.o"
  "CMakeFiles/byte_verdicts_avx2.dir/byte_verdicts.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/byte_verdicts_avx2.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
