# The layering check fails on a tree that breaks the layers, naming each offending include, and
# lets the allowed ones through.
#   cmake -DCHECK=<check_layers.cmake> -DFIXTURE=<fixtures/leaning> -P check_layers_test.cmake
execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${FIXTURE} -P "${CHECK}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(out "${out}${err}")
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree that breaks the layers:\n${out}")
endif()
foreach(expected
    "engine/src/core/Leaning.cpp: layer \"core\" includes \"engine/ui/Canvas.h\" of the higher layer \"ui\""
    "engine/src/core/Leaning.cpp: includes \"board/TrelixAnimal.h\", which is not an engine header"
    "engine/src/core/Leaning.cpp: includes \"../../../game/src/board/TrelixAnimal.h\", which is not an engine header"
    "3 include\\(s\\) break")
  if(NOT out MATCHES "${expected}")
    message(FATAL_ERROR "missing from the check's report: ${expected}\n${out}")
  endif()
endforeach()
if(out MATCHES "Math.h")
  message(FATAL_ERROR "the check reported an allowed include:\n${out}")
endif()
