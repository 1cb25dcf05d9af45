CMakeFiles/gscour-files.dir/src/files/gscour_files.cpp.o: \
 /work/h-release/src/files/gscour_files.cpp /usr/include/stdc-predef.h \
 /work/h-release/src/files/../convert_block.h \
 /work/h-release/src/files/../convert_rules.h \
 /work/h-release/src/files/../size.h \
 /work/h-release/src/files/../text_kind.h \
 /work/h-release/src/files/../utf8_sequence.h \
 /work/h-release/src/files/platform.h /work/h-release/src/files/../size.h
