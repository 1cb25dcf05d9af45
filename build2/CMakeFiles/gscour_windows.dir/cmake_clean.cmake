file(REMOVE_RECURSE
  "CMakeFiles/gscour_windows"
  "windows/gscour-files.exe"
  "windows/gscour.exe"
  "windows/tests/windows/launch.exe"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/gscour_windows.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
