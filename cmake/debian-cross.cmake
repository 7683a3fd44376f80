# Toolchain for cross builds to a Debian ARM architecture, with Debian's cross
# compilers and a sysroot of Debian packages (scripts/sysroot.sh makes one):
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/debian-cross.cmake \
#         -DTWINFALL_ARCH=armel|armhf|arm64 -DTWINFALL_SYSROOT=DIR ...
# Programs of the build run under qemu-user (CMAKE_CROSSCOMPILING_EMULATOR).
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TWINFALL_ARCH TWINFALL_SYSROOT)

if(TWINFALL_ARCH STREQUAL "armel")
  set(_triplet arm-linux-gnueabi)
  set(_qemu qemu-arm)
  set(CMAKE_SYSTEM_PROCESSOR arm)
elseif(TWINFALL_ARCH STREQUAL "armhf")
  set(_triplet arm-linux-gnueabihf)
  set(_qemu qemu-arm)
  set(CMAKE_SYSTEM_PROCESSOR arm)
elseif(TWINFALL_ARCH STREQUAL "arm64")
  set(_triplet aarch64-linux-gnu)
  set(_qemu qemu-aarch64)
  set(CMAKE_SYSTEM_PROCESSOR aarch64)
else()
  message(FATAL_ERROR "TWINFALL_ARCH must be armel, armhf or arm64 (got '${TWINFALL_ARCH}')")
endif()
if(NOT IS_DIRECTORY "${TWINFALL_SYSROOT}/usr/lib/${_triplet}")
  message(FATAL_ERROR "TWINFALL_SYSROOT '${TWINFALL_SYSROOT}' is not a ${TWINFALL_ARCH} sysroot")
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_LIBRARY_ARCHITECTURE ${_triplet})
set(CMAKE_C_COMPILER ${_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${_triplet}-g++)
set(CMAKE_SYSROOT "${TWINFALL_SYSROOT}")
# GCC notes where its ARM calling convention changed against GCC 7.1 and 9.1;
# everything here is built by one compiler, so the notes say nothing.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)

# Headers, libraries and packages from the sysroot only; programs from here.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the sysroot's .pc files and puts the sysroot in front of
# their paths.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${TWINFALL_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR} "${TWINFALL_SYSROOT}/usr/lib/${_triplet}/pkgconfig:${TWINFALL_SYSROOT}/usr/share/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})

set(CMAKE_CROSSCOMPILING_EMULATOR ${_qemu} -L "${TWINFALL_SYSROOT}")
