CMakeFiles/gscour.dir/src/gscour.cpp.o: /work/h-release/src/gscour.cpp \
 /usr/include/stdc-predef.h /work/h-release/src/convert_block.h \
 /work/h-release/src/convert_rules.h /work/h-release/src/size.h \
 /work/h-release/src/platform/platform.h \
 /work/h-release/src/platform/../size.h
