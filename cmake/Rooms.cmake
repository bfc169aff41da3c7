# velmora_room(<target> FOLDERS <folder>... [DEPENDS <room>...] [LIBRARIES <lib>...])
#
# One folder of src/ (or a few that belong together) as a static library that
# sees only its own headers and those of the rooms it depends on. Every room
# gets a view of its own in the build tree, holding a link to each of its
# folders only; the view is a public include directory, so a room's
# dependents see its headers through the rooms they link and nothing else.
# An include of a folder the room does not depend on is then a missing
# header, and the build stops there.
function(velmora_room target)
  cmake_parse_arguments(ROOM "" "" "FOLDERS;DEPENDS;LIBRARIES" ${ARGN})
  set(view ${CMAKE_BINARY_DIR}/rooms/${target})
  set(sources)
  foreach(folder IN LISTS ROOM_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/src/${folder}/*.h)
    list(APPEND sources ${found})
    get_filename_component(parent ${view}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${view}/${folder} SYMBOLIC)
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${view})
  target_link_libraries(${target} PUBLIC ${ROOM_DEPENDS} PRIVATE ${ROOM_LIBRARIES})
endfunction()
