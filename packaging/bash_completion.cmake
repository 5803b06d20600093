# Writes talvenor-cli's bash completion from its own usage text, so that the
# options, the files they take and the commands always match the program:
#   cmake -DCLI=talvenor-cli -DTEMPLATE=talvenor-cli.bash.in -DOUTPUT=talvenor-cli -P bash_completion.cmake
execute_process(COMMAND ${CLI} --help OUTPUT_VARIABLE Usage RESULT_VARIABLE Status)
if(NOT Status EQUAL 0)
  message(FATAL_ERROR "${CLI} --help failed (${Status})")
endif()

# An option line: "  --name" with its value's placeholder, if it takes one.
string(REGEX MATCHALL "\n  --[a-z][a-z-]*( [A-Z][A-Z/]*)?" OptionLines "${Usage}")
set(TALVENOR_OPTIONS "")
set(TALVENOR_VALUE_OPTIONS "")
set(TALVENOR_FILE_OPTIONS "")
set(TALVENOR_DIR_OPTIONS "")
foreach(Line IN LISTS OptionLines)
  string(REGEX MATCH "--[a-z-]+" Name "${Line}")
  string(REGEX MATCH " [A-Z/]+$" Placeholder "${Line}")
  list(APPEND TALVENOR_OPTIONS ${Name})
  if(Placeholder)
    list(APPEND TALVENOR_VALUE_OPTIONS ${Name})
  endif()
  if(Placeholder STREQUAL " FILE")
    list(APPEND TALVENOR_FILE_OPTIONS ${Name})
  elseif(Placeholder STREQUAL " DIR")
    list(APPEND TALVENOR_DIR_OPTIONS ${Name})
  endif()
endforeach()

# A command: a usage line "talvenor-cli NAME [ARGUMENT]" after "Usage:" or "or:".
string(REGEX MATCHALL "(Usage|or): +talvenor-cli [a-z][a-z-]*( [A-Z]+)?" CommandLines "${Usage}")
set(TALVENOR_COMMANDS "")
set(TALVENOR_DIR_COMMANDS "")
foreach(Line IN LISTS CommandLines)
  string(REGEX REPLACE ".*talvenor-cli ([a-z-]+).*" "\\1" Name "${Line}")
  list(APPEND TALVENOR_COMMANDS ${Name})
  if(Line MATCHES " DIR$")
    list(APPEND TALVENOR_DIR_COMMANDS ${Name})
  endif()
endforeach()

foreach(List TALVENOR_OPTIONS TALVENOR_VALUE_OPTIONS TALVENOR_FILE_OPTIONS TALVENOR_DIR_OPTIONS TALVENOR_COMMANDS
        TALVENOR_DIR_COMMANDS)
  list(REMOVE_DUPLICATES ${List})
  list(JOIN ${List} " " ${List})
endforeach()
if(NOT TALVENOR_OPTIONS MATCHES "--help" OR NOT TALVENOR_COMMANDS)
  message(FATAL_ERROR "${CLI} --help lists no options or no commands: has its layout changed?")
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
