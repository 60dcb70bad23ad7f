# Cross build for 64-bit ARM Linux with Debian's cross compiler, the programs
# run under qemu's user-mode emulator with the cross libraries as their root.
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(KZ_CROSS_TRIPLE aarch64-linux-gnu)
set(KZ_CROSS_ROOT /usr/${KZ_CROSS_TRIPLE})
set(CMAKE_C_COMPILER ${KZ_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${KZ_CROSS_TRIPLE}-g++)

# Libraries and headers only from the cross root; build tools from the host.
set(CMAKE_FIND_ROOT_PATH ${KZ_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest, and the test discovery at build time, run the programs through it.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${KZ_CROSS_ROOT})
