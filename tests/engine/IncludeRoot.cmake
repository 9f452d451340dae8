# Compiles probes with the engine's include root alone: an engine header must be found there
# and a game header must not (it does compile from the source root, so the miss is the root's).
# Run by ctest: cmake -DCXX=... -DENGINE_ROOT=... -DSOURCE_ROOT=... -DWORK=... -P IncludeRoot.cmake
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/engine_probe.cpp "#include \"engine/core/Math.h\"\nint main() {}\n")
file(WRITE ${WORK}/game_probe.cpp "#include \"game/GameplayBalance.h\"\nint main() {}\n")

function(probe source root want_ok)
  execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I${root} ${WORK}/${source}
                  RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(want_ok AND NOT result EQUAL 0)
    message(FATAL_ERROR "${source} with -I${root} should compile:\n${errors}")
  endif()
  if(NOT want_ok AND result EQUAL 0)
    message(FATAL_ERROR "${source} compiled with the engine's include root ${root} alone")
  endif()
  # gcc and clang word the miss differently.
  if(NOT want_ok AND NOT errors MATCHES "game/GameplayBalance.h(: No such file|' file not found)")
    message(FATAL_ERROR "${source} failed for another reason than the missing header:\n${errors}")
  endif()
endfunction()

probe(engine_probe.cpp ${ENGINE_ROOT} TRUE)
probe(game_probe.cpp ${SOURCE_ROOT} TRUE)
probe(game_probe.cpp ${ENGINE_ROOT} FALSE)
