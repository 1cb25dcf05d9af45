file(REMOVE_RECURSE
  "CMakeFiles/gscour_web"
  "web/gscour.html"
  "web/gscour.wasm"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/gscour_web.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
