CMakeFiles/gscour_kernel_sse2.dir/src/convert_vector.cpp.obj: \
 /work/h-release/src/convert_vector.cpp \
 /work/h-release/src/convert_groups.h \
 /work/h-release/src/convert_kernels.h \
 /work/h-release/src/convert_block.h /work/h-release/src/convert_rules.h \
 /work/h-release/src/size.h /work/h-release/src/convert_table.h
