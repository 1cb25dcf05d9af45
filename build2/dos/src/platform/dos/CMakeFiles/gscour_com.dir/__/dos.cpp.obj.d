src/platform/dos/CMakeFiles/gscour_com.dir/__/dos.cpp.obj: \
 /work/h-release/src/platform/dos.cpp \
 /work/h-release/src/platform/common.h \
 /work/h-release/src/platform/../same_file.h \
 /work/h-release/src/platform/../convert_rules.h \
 /work/h-release/src/platform/../size.h \
 /work/h-release/src/platform/../platform/platform.h \
 /work/h-release/src/platform/../platform/../size.h \
 /work/h-release/src/platform/platform.h \
 /work/h-release/src/platform/dos/int21.h
