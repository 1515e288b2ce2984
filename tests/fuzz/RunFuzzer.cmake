# Runs the BMP fuzzer for SECONDS on a fresh copy of the faces and the seeds.
# Variables: FUZZER, FACES, SEEDS, WORK, SECONDS.
if(NOT EXISTS ${FUZZER})
  message(FATAL_ERROR "the BMP fuzzer ${FUZZER} is not built")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts)
file(GLOB faces ${FACES}/*.bmp)
file(GLOB seeds ${SEEDS}/*)
if(faces OR seeds)
  file(COPY ${faces} ${seeds} DESTINATION ${WORK}/corpus)
endif()
list(LENGTH faces face_count)
list(LENGTH seeds seed_count)
message(STATUS "fuzzing the BMP reader for ${SECONDS} s from ${face_count} faces and ${seed_count} seeds")

execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -rss_limit_mb=1024 -timeout=10
          -max_len=65536 -print_final_stats=1 -artifact_prefix=${WORK}/artifacts/
          ${WORK}/corpus
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the BMP fuzzer found a failing input (exit ${result}); see ${WORK}/artifacts")
endif()
