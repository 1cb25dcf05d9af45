file(REMOVE_RECURSE
  "CMakeFiles/gscour_module.dir/src/convert_block.cpp.obj"
  "CMakeFiles/gscour_module.dir/src/convert_block.cpp.obj.d"
  "CMakeFiles/gscour_module.dir/src/convert_word.cpp.obj"
  "CMakeFiles/gscour_module.dir/src/convert_word.cpp.obj.d"
  "CMakeFiles/gscour_module.dir/src/gscour.cpp.obj"
  "CMakeFiles/gscour_module.dir/src/gscour.cpp.obj.d"
  "CMakeFiles/gscour_module.dir/src/platform/web.cpp.obj"
  "CMakeFiles/gscour_module.dir/src/platform/web.cpp.obj.d"
  "gscour.pdb"
  "gscour.wasm"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/gscour_module.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
