# CMake generated Testfile for 
# Source directory: /work/main/src/services
# Build directory: /work/main/build/src/services
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
