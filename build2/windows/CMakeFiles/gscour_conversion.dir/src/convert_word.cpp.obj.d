CMakeFiles/gscour_conversion.dir/src/convert_word.cpp.obj: \
 /work/h-release/src/convert_word.cpp \
 /work/h-release/src/convert_kernels.h \
 /work/h-release/src/convert_block.h /work/h-release/src/convert_rules.h \
 /work/h-release/src/size.h /work/h-release/src/convert_table.h
