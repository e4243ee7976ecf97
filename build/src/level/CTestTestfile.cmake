# CMake generated Testfile for 
# Source directory: /work/main/src/level
# Build directory: /work/main/build/src/level
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
