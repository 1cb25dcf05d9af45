CMakeFiles/gscour_module.dir/src/convert_block.cpp.obj: \
  /work/h-release/src/convert_block.cpp \
  /work/h-release/src/convert_kernels.h \
  /work/h-release/src/convert_block.h \
  /work/h-release/src/convert_rules.h /work/h-release/src/size.h \
  /work/h-release/src/convert_table.h
