CMakeFiles/gscour_kernel_avx512.dir/src/convert_avx512.cpp.o: \
 /work/h-release/src/convert_avx512.cpp /usr/include/stdc-predef.h \
 /work/h-release/src/convert_kernels.h \
 /work/h-release/src/convert_block.h /work/h-release/src/convert_rules.h \
 /work/h-release/src/size.h /work/h-release/src/convert_table.h
