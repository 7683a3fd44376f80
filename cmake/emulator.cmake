# Included by tests/CMakeLists.txt. A cross build runs every program its
# tests start under qemu-user through <build>/emulator (made from
# cmake/emulator.in), which programs that start themselves again through
# argv[0], as death tests do, find again. Sets TWINFALL_EMULATOR: that
# script, or empty in a native build.
set(TWINFALL_EMULATOR "")
if(CMAKE_CROSSCOMPILING)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR "a cross build of the tests needs CMAKE_CROSSCOMPILING_EMULATOR (see cmake/debian-cross.cmake)")
  endif()
  set(TWINFALL_EMULATOR_COMMAND "")
  foreach(word IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
    string(APPEND TWINFALL_EMULATOR_COMMAND " '${word}'")
  endforeach()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/emulator.in ${CMAKE_BINARY_DIR}/emulator @ONLY)
  file(CREATE_LINK emulator ${CMAKE_BINARY_DIR}/emulator-restart SYMBOLIC)
  set(TWINFALL_EMULATOR ${CMAKE_BINARY_DIR}/emulator)
  # Targets made from here on start through it (CROSSCOMPILING_EMULATOR).
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TWINFALL_EMULATOR})
endif()
