CMakeFiles/gscour_text_kind.dir/src/text_kind.cpp.obj: \
 /work/h-release/src/text_kind.cpp /work/h-release/src/text_kind.h \
 /work/h-release/src/size.h /work/h-release/src/utf8_sequence.h
