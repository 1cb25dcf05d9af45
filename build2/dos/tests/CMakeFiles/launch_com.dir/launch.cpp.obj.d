tests/CMakeFiles/launch_com.dir/launch.cpp.obj: \
 /work/h-release/tests/dos/launch.cpp \
 /work/h-release/src/platform/dos/int21.h
