CMakeFiles/gscour_text_kind.dir/src/text_kind.cpp.o: \
 /work/h-release/src/text_kind.cpp /usr/include/stdc-predef.h \
 /work/h-release/src/text_kind.h /work/h-release/src/size.h \
 /work/h-release/src/utf8_sequence.h
