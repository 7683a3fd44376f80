# Toolchain for the handheld port's game programs: Debian 12's cross
# compilers (GCC 12) against a Debian 11 sysroot (glibc 2.31, made by
# scripts/sysroot.sh ARCH DIR bullseye), so that the game needs no C library
# symbol newer than the devices have:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/old-libc-cross.cmake \
#         -DTWINFALL_ARCH=armhf|arm64 -DTWINFALL_SYSROOT=DIR -DTWINFALL_TESTS=OFF ...
# Everything of debian-cross.cmake holds, and three things more, for programs
# and shared libraries alike:
# - Debian's cross compilers search their own target folder
#   (/usr/TRIPLET/include and /usr/TRIPLET/lib, Debian 12's C library)
#   before the sysroot. The C headers and libraries must be the sysroot's, so
#   the header search is given in full (-nostdinc, then GCC's C++ and own
#   headers and the sysroot's), and the sysroot's library folders and start
#   files (-B) come first when linking.
# - GCC 12's libstdc++ and libgcc_s want symbols of newer C libraries and
#   are missing on older devices; they are linked in statically. The game
#   takes next to nothing from them.
# - Before glibc 2.34 pthread_sigmask, which the game calls, was in
#   libpthread rather than libc: the link takes -pthread.
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpversion
  OUTPUT_VARIABLE _gcc_version OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
  OUTPUT_VARIABLE _gcc_include OUTPUT_STRIP_TRAILING_WHITESPACE)
set(_cxx_include /usr/${_triplet}/include/c++/${_gcc_version})
foreach(_dir ${_cxx_include} ${_gcc_include} ${TWINFALL_SYSROOT}/usr/include)
  if(NOT IS_DIRECTORY "${_dir}")
    message(FATAL_ERROR "old-libc-cross.cmake: no folder ${_dir}")
  endif()
endforeach()

string(JOIN " " _includes -nostdinc
  -isystem ${_cxx_include} -isystem ${_cxx_include}/${_triplet} -isystem ${_cxx_include}/backward
  -isystem ${_gcc_include}
  -isystem ${TWINFALL_SYSROOT}/usr/include/${_triplet} -isystem ${TWINFALL_SYSROOT}/usr/include)
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi ${_includes}")
string(JOIN " " CMAKE_EXE_LINKER_FLAGS_INIT
  -B${TWINFALL_SYSROOT}/usr/lib/${_triplet}/
  -L${TWINFALL_SYSROOT}/usr/lib/${_triplet} -L${TWINFALL_SYSROOT}/lib/${_triplet}
  -static-libstdc++ -static-libgcc -pthread)
# Shared libraries (the tests' preload library) link the same way.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${CMAKE_EXE_LINKER_FLAGS_INIT}")
# For what a build needs only against the older C library (tests/e2e/preload.cmake).
set(TWINFALL_OLD_LIBC ON)
