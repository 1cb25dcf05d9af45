CMakeFiles/gscour_module.dir/src/platform/web.cpp.obj: \
  /work/h-release/src/platform/web.cpp \
  /work/h-release/src/platform/common.h \
  /work/h-release/src/platform/../same_file.h \
  /work/h-release/src/convert_rules.h /work/h-release/src/size.h \
  /work/h-release/src/platform/platform.h \
  /work/h-release/src/platform/../size.h
