# Each library publishes only its own headers. Its include folder in the build tree,
# build/include/<library>/, holds one symbolic link named after the library's source
# folder and pointing to it (build/include/sign/sign -> <source>/sign), so that
# "sign/Bitmap.h" resolves for the library and everything that links it, while
# "ui/...", "app/..." or "tests/..." do not: an include against the arrows of
# dependency fails to build. A folder below the root keeps its path
# (tests/support -> build/include/<library>/tests/support).
#
#   vesk_include_interface(<library> <folder relative to the source root>)
function(vesk_include_interface target folder)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
