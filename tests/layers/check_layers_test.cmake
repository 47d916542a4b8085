# The layering check fails on a tree that breaks the layers, naming each offending include, and
# lets the allowed ones through.
#   cmake -DCHECK=<check_layers.cmake> -DFIXTURE=<fixtures/leaning> -DTREE=engine|game -P check_layers_test.cmake
execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${FIXTURE} -DTREE=${TREE} -P "${CHECK}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(out "${out}${err}")
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree that breaks the layers:\n${out}")
endif()
if(TREE STREQUAL "game")
  set(expected
    "game/src/rules/Leaning.cpp: layer \"rules\" includes \"board/TrelixAnimal.h\" of the higher layer \"board\""
    "game/src/rules/Leaning.cpp: includes \"../../../engine/src/core/Leaning.cpp\", which is neither a game header nor a public engine header"
    "2 include\\(s\\) break the game's")
  set(allowed "Math.h|Records.h")
else()
  set(expected
    "engine/src/core/Leaning.cpp: layer \"core\" includes \"engine/ui/Canvas.h\" of the higher layer \"ui\""
    "engine/src/core/Leaning.cpp: includes \"board/TrelixAnimal.h\", which is not an engine header"
    "engine/src/core/Leaning.cpp: includes \"../../../game/src/board/TrelixAnimal.h\", which is not an engine header"
    "3 include\\(s\\) break the engine's")
  set(allowed "Math.h")
endif()
foreach(line IN LISTS expected)
  if(NOT out MATCHES "${line}")
    message(FATAL_ERROR "missing from the check's report: ${line}\n${out}")
  endif()
endforeach()
if(out MATCHES "${allowed}")
  message(FATAL_ERROR "the check reported an allowed include:\n${out}")
endif()
