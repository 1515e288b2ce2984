# Runs artgen into a fresh folder and compares every file it writes with the
# committed one, byte for byte; also fails when a committed face file is one that
# the generator no longer writes.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND "${ARTGEN}" "${OUT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "artgen failed (${rc})")
endif()

file(GLOB_RECURSE generated RELATIVE "${OUT}" "${OUT}/*")
list(LENGTH generated count)
if(count LESS 40)
  message(FATAL_ERROR "artgen wrote only ${count} files")
endif()
set(failed "")
foreach(name IN LISTS generated)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}/${name}" "${SOURCE}/${name}"
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    list(APPEND failed "${name}")
  endif()
endforeach()

file(GLOB committedFaces RELATIVE "${SOURCE}" "${SOURCE}/Faces/*.bmp")
foreach(name IN LISTS committedFaces)
  if(NOT EXISTS "${OUT}/${name}")
    list(APPEND failed "${name} (not generated)")
  endif()
endforeach()

if(failed)
  list(JOIN failed "\n  " text)
  message(FATAL_ERROR "These files differ from a fresh run of artgen; run "
                      "`artgen <source folder>` and commit the result:\n  ${text}")
endif()
message(STATUS "${count} generated files match the committed ones")
