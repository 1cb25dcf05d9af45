tests/CMakeFiles/launch_com.dir/__/__/src/platform/dos/start.cpp.obj: \
 /work/h-release/src/platform/dos/start.cpp
