# Cross-compiling quib for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu,
# against the arm64 multiarch development packages (tools/install-deps.sh
# cross-arm64): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# The programs the build runs (the manual's maker) and the tests run under
# qemu-aarch64, with the cross libc's loader.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# find_package and find_library look in lib/aarch64-linux-gnu, not amd64's folders.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# Debian's pkg-config for the triplet reads the arm64 packages' .pc files alone.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config)
find_program(QUIB_QEMU_AARCH64 qemu-aarch64)
if(QUIB_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUIB_QEMU_AARCH64} -L /usr/aarch64-linux-gnu)
endif()
