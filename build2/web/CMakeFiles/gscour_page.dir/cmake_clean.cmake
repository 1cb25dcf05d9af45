file(REMOVE_RECURSE
  "CMakeFiles/gscour_page"
  "gscour.html"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/gscour_page.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
