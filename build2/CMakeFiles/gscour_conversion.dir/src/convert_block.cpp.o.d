CMakeFiles/gscour_conversion.dir/src/convert_block.cpp.o: \
 /work/h-release/src/convert_block.cpp /usr/include/stdc-predef.h \
 /work/h-release/src/convert_kernels.h \
 /work/h-release/src/convert_block.h /work/h-release/src/convert_rules.h \
 /work/h-release/src/size.h /work/h-release/src/convert_table.h
