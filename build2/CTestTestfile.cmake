# CMake generated Testfile for 
# Source directory: /work/h-release
# Build directory: /work/h-release/build2
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("tests")
