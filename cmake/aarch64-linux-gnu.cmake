# Cross-compiling for 64-bit ARM (the phones' architecture) with Debian's g++-aarch64-linux-gnu; programs and
# tests run under qemu-user, so ctest and gtest_discover_tests work as on the build machine.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The target's libraries and headers live under /usr/aarch64-linux-gnu; programs and packages (GoogleTest
# built for the target) are looked up there and in CMAKE_PREFIX_PATH only.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)

# GCC notes that passing std::pair<double, double> changed in GCC 10.1; that concerns only linking with code
# built by older compilers, and everything here is built by this one.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
