# Cross-builds the core, the rasteriser and the render tool for another Linux processor with
# Debian's cross compiler for GYRELLE_CROSS_TRIPLET (set by the including toolchain file), to run
# the tests under qemu's user-mode emulator, GYRELLE_CROSS_QEMU. Everything is linked statically,
# so the emulator needs no libraries of the target. libpng and zlib come from the target's
# Debian packages, unpacked by scripts/deps into GYRELLE_CROSS_ROOT.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${GYRELLE_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${GYRELLE_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${GYRELLE_CROSS_TRIPLET})

set(GYRELLE_CROSS_ROOT /opt/gyrelle-cross/${GYRELLE_CROSS_TRIPLET} CACHE PATH
    "The target's libpng and zlib, unpacked from its Debian packages")
set(CMAKE_FIND_ROOT_PATH /usr/${GYRELLE_CROSS_TRIPLET} ${GYRELLE_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(static_libraries ${GYRELLE_CROSS_ROOT}/usr/lib/${GYRELLE_CROSS_TRIPLET})
set(PNG_LIBRARY_RELEASE ${static_libraries}/libpng16.a CACHE FILEPATH "")
set(ZLIB_LIBRARY_RELEASE ${static_libraries}/libz.a CACHE FILEPATH "")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR ${GYRELLE_CROSS_QEMU})
