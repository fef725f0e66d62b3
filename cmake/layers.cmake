# The layers of src/, lowest first: one object library each, linked only downward.
#
# A layer's include root is a folder of links to its own source folders and to the lower layers'
# (through the libraries it links), so a header of a higher layer cannot be found from below. At
# configure time every include is also checked against the layer order (cmake/check_layers.cmake),
# so a file that reaches up fails with its name and the offending line.

include(${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake)

set(PROSPECTOR_LAYERS "")
prospector_layer_folders(${CMAKE_CURRENT_SOURCE_DIR}/src)

# prospector_layer(<name> [BELOW <layer>]): the library prospector_<name> of every .cpp under the
# layer's folders, seeing those folders and the ones of <layer> and below.
function(prospector_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "BELOW" "")
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${root})
  set(sources "")
  foreach(folder IN LISTS PROSPECTOR_FOLDERS_${name})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  add_library(prospector_${name} OBJECT ${sources})
  target_include_directories(prospector_${name} PUBLIC ${root})
  target_compile_options(prospector_${name} PRIVATE ${PROSPECTOR_WARNINGS})
  if(layer_BELOW)
    target_link_libraries(prospector_${name} PUBLIC prospector_${layer_BELOW})
  endif()
  set(PROSPECTOR_LAYERS ${PROSPECTOR_LAYERS} prospector_${name} PARENT_SCOPE)
endfunction()
