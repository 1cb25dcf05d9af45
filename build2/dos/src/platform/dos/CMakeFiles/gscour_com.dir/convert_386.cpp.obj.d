src/platform/dos/CMakeFiles/gscour_com.dir/convert_386.cpp.obj: \
 /work/h-release/src/platform/dos/convert_386.cpp \
 /work/h-release/src/platform/dos/../../convert_kernels.h \
 /work/h-release/src/platform/dos/../../convert_block.h \
 /work/h-release/src/platform/dos/../../convert_rules.h \
 /work/h-release/src/platform/dos/../../size.h \
 /work/h-release/src/platform/dos/../../convert_table.h
