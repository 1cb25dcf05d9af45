file(REMOVE_RECURSE
  "CMakeFiles/copy_com"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/copy_com.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
