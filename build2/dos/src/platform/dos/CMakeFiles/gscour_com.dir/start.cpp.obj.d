src/platform/dos/CMakeFiles/gscour_com.dir/start.cpp.obj: \
 /work/h-release/src/platform/dos/start.cpp
