# The preload library of the end-to-end runs (preload.cpp), which feeds the
# unchanged game its buttons, replaces its clock and logs what it draws.
# Included by tests/e2e/CMakeLists.txt, and on its own by the handheld port's
# builds against Debian 11's C library (TWINFALL_E2E_PRELOAD, scripts/port.sh):
# the port's tests play the game on a Debian 11 system too, and a preload
# library built against Debian 12's C library does not load there.
find_package(Threads REQUIRED)
add_library(twinfall_e2e_preload SHARED ${CMAKE_CURRENT_LIST_DIR}/preload.cpp ${CMAKE_CURRENT_LIST_DIR}/script.cpp)
target_link_libraries(twinfall_e2e_preload PRIVATE PkgConfig::SDL ${CMAKE_DL_LIBS} Threads::Threads)
target_compile_options(twinfall_e2e_preload PRIVATE ${TWINFALL_WARNINGS})
set_target_properties(twinfall_e2e_preload PROPERTIES CXX_STANDARD 17 CXX_EXTENSIONS OFF)
if(TWINFALL_OLD_LIBC)
  target_sources(twinfall_e2e_preload PRIVATE ${CMAKE_CURRENT_LIST_DIR}/preload_old_libc.cpp)
endif()
