# Runs one fuzzer on a fresh copy of its seeds and committed crash files.
# Variables: FUZZER, SEEDS (folders, separated by |), MODE (replay or random), RUNS,
# SECONDS, WORK.
#   replay: every copied file once, then RUNS inputs from the fixed seed 1: the same
#           inputs on every run
#   random: SECONDS of fuzzing from a seed of libFuzzer's choosing
if(NOT EXISTS ${FUZZER})
  message(FATAL_ERROR "the fuzzer ${FUZZER} is not built")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts)
string(REPLACE "|" ";" folders "${SEEDS}")
set(files "")
foreach(folder IN LISTS folders)
  file(GLOB found ${folder}/*)
  list(FILTER found EXCLUDE REGEX "/README[^/]*$")
  list(APPEND files ${found})
endforeach()
if(files)
  file(COPY ${files} DESTINATION ${WORK}/corpus)
endif()
list(LENGTH files count)

set(common -rss_limit_mb=2048 -timeout=20 -max_len=65536 -print_final_stats=1
           -artifact_prefix=${WORK}/artifacts/)
if(MODE STREQUAL "replay")
  message(STATUS "replaying ${count} files, then ${RUNS} inputs from seed 1")
  execute_process(COMMAND ${FUZZER} ${common} -runs=0 ${WORK}/corpus
                  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE result)
  if(result EQUAL 0)
    execute_process(COMMAND ${FUZZER} ${common} -seed=1 -runs=${RUNS} ${WORK}/corpus
                    WORKING_DIRECTORY ${WORK} RESULT_VARIABLE result)
  endif()
else()
  message(STATUS "fuzzing for ${SECONDS} s from ${count} files and a random seed")
  execute_process(COMMAND ${FUZZER} ${common} -max_total_time=${SECONDS} ${WORK}/corpus
                  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE result)
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the fuzzer found a failing input (exit ${result}); see ${WORK}/artifacts")
endif()
