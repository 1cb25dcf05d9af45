tests/CMakeFiles/byte_verdicts_sse2.dir/byte_verdicts.cpp.o: \
 /work/h-release/tests/byte_verdicts.cpp /usr/include/stdc-predef.h \
 /work/h-release/tests/byte_verdicts.h \
 /work/h-release/src/convert_groups.h \
 /work/h-release/src/convert_kernels.h \
 /work/h-release/src/convert_block.h /work/h-release/src/convert_rules.h \
 /work/h-release/src/size.h /work/h-release/src/convert_table.h
