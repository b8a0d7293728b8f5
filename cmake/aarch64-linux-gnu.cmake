# 64-bit ARM (arm64), little-endian, with fused multiply-add: see cmake/cross-linux.cmake.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(GYRELLE_CROSS_TRIPLET aarch64-linux-gnu)
set(GYRELLE_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
