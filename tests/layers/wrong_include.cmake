# The layer check on a small tree with the real layer table and one wrong
# include (doorkit/ reaching up into announcer/): it must fail, naming the
# file, the line, the header and the room.
file(REMOVE_RECURSE ${WORK_DIR})
file(COPY ${SOURCE_DIR}/docs/design.md DESTINATION ${WORK_DIR}/docs)
file(WRITE ${WORK_DIR}/announcer/announcer.h "#pragma once\n")
file(WRITE ${WORK_DIR}/doorkit/util.cpp "// fine\n#include \"doorkit/util.h\"\n")
file(WRITE ${WORK_DIR}/doorkit/util.h "#pragma once\n")
file(WRITE ${WORK_DIR}/doorkit/leak.cpp
     "// a door kit that calls its program\n#include \"doorkit/util.h\"\n#include \"announcer/announcer.h\"\n")
execute_process(COMMAND ${CHECK} ${WORK_DIR} RESULT_VARIABLE result OUTPUT_VARIABLE output)
set(expected "doorkit/leak.cpp:3 includes announcer/announcer.h, which doorkit/ may not use")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a wrong include:\n${output}")
endif()
string(FIND "${output}" "${expected}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the check failed without saying \"${expected}\":\n${output}")
endif()
string(FIND "${output}" "util.cpp" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the check blamed an allowed include:\n${output}")
endif()
