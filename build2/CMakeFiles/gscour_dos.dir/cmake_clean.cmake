file(REMOVE_RECURSE
  "CMakeFiles/gscour_dos"
  "dos/tests/launch.com"
  "gscour.com"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/gscour_dos.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
