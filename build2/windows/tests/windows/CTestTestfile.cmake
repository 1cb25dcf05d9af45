# CMake generated Testfile for 
# Source directory: /work/h-release/tests/windows
# Build directory: /work/h-release/build2/windows/tests/windows
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
