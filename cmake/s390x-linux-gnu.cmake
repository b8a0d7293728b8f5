# IBM Z (s390x), big-endian, with fused multiply-add: see cmake/cross-linux.cmake.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(GYRELLE_CROSS_TRIPLET s390x-linux-gnu)
set(GYRELLE_CROSS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
