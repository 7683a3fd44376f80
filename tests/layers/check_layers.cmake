# Checks that the sources include one another only downwards:
#   game/      includes nothing of the others (it declares its outward calls
#              in game/outside.h)
#   platform/  may include game/
#   solver/    may include game/ (it plays by the game's rule functions)
#   aids/      may include game/, platform/ and solver/
# Run as: cmake -DROOT=<folder holding game/ aids/ ...> -P check_layers.cmake
# Every quoted #include is resolved against the including file's folder,
# then against game/ (which the solver's headers find on the include path).
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

set(allowed_game game)
set(allowed_platform platform game)
set(allowed_solver solver game)
set(allowed_aids aids game platform solver)

set(failures "")
set(checked 0)
foreach(layer game platform solver aids)
  file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${layer}/*.cpp ${ROOT}/${layer}/*.h)
  foreach(source ${sources})
    math(EXPR checked "${checked} + 1")
    file(STRINGS ${ROOT}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    get_filename_component(folder ${ROOT}/${source} DIRECTORY)
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
      if(EXISTS ${folder}/${included})
        get_filename_component(target ${folder}/${included} ABSOLUTE)
      elseif(EXISTS ${ROOT}/game/${included})
        get_filename_component(target ${ROOT}/game/${included} ABSOLUTE)
      else()
        list(APPEND failures "${source}: \"${included}\" not found")
        continue()
      endif()
      file(RELATIVE_PATH relative ${ROOT} ${target})
      string(REGEX REPLACE "/.*" "" target_layer "${relative}")
      list(FIND allowed_${layer} ${target_layer} found)
      if(found EQUAL -1)
        list(APPEND failures "${source} includes ${relative}: ${layer}/ may include only ${allowed_${layer}}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no sources under ${ROOT}")
endif()
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "includes against the layers:\n  ${text}")
endif()
message(STATUS "${checked} sources include only downwards")
