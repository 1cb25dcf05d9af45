CMakeFiles/gscour_conversion.dir/src/convert_word.cpp.o: \
 /work/h-release/src/convert_word.cpp /usr/include/stdc-predef.h \
 /work/h-release/src/convert_kernels.h \
 /work/h-release/src/convert_block.h /work/h-release/src/convert_rules.h \
 /work/h-release/src/size.h /work/h-release/src/convert_table.h
