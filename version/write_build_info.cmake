# Writes build_info.h with the version and the source revision; leaves the file
# alone when neither changed, so that nothing rebuilds for nothing.
set(REVISION "unknown")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" describe --always --dirty --abbrev=12
                  OUTPUT_VARIABLE REVISION OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE GIT_RESULT)
  if(NOT GIT_RESULT EQUAL 0 OR REVISION STREQUAL "")
    set(REVISION "unknown")
  endif()
endif()
# A source tree without git (a release tarball, a package build) may carry its revision in a file.
if(REVISION STREQUAL "unknown" AND EXISTS "${SOURCE_DIR}/REVISION")
  file(STRINGS "${SOURCE_DIR}/REVISION" REVISION LIMIT_COUNT 1)
endif()
set(CONTENT "#pragma once\n#define TALVENOR_VERSION \"${VERSION}\"\n#define TALVENOR_REVISION \"${REVISION}\"\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" OLD)
endif()
if(NOT "${OLD}" STREQUAL "${CONTENT}")
  file(WRITE "${OUTPUT}" "${CONTENT}")
endif()
