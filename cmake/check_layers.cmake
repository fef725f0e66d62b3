# Which folders of src/ make each layer, and the check that no include runs up the layers.
#
# Included by the build, or run alone: cmake -DSOURCE_DIR=<a src folder> -P cmake/check_layers.cmake

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# Sets PROSPECTOR_LAYER_NAMES (lowest first) and PROSPECTOR_FOLDERS_<layer> for the tree at
# `src`. The game is every folder that belongs to no other layer, so a new game folder needs no
# edit here.
macro(prospector_layer_folders src)
  set(PROSPECTOR_LAYER_NAMES engine framework game app)
  set(PROSPECTOR_FOLDERS_engine platform)
  set(PROSPECTOR_FOLDERS_framework framework data)
  set(PROSPECTOR_FOLDERS_app app)
  set(PROSPECTOR_FOLDERS_game "")
  file(GLOB prospector_children RELATIVE ${src} ${src}/*)
  foreach(child IN LISTS prospector_children)
    if(IS_DIRECTORY ${src}/${child} AND NOT child MATCHES "^(platform|framework|data|app)$")
      list(APPEND PROSPECTOR_FOLDERS_game ${child})
    endif()
  endforeach()
endmacro()

# Fails with every project include under `src` that names a folder of a higher layer.
function(prospector_check_layers relative)
  get_filename_component(src ${relative} ABSOLUTE)
  prospector_layer_folders(${src})
  set(allowed "")
  set(faults "")
  foreach(name IN LISTS PROSPECTOR_LAYER_NAMES)
    list(APPEND allowed ${PROSPECTOR_FOLDERS_${name}})
    foreach(folder IN LISTS PROSPECTOR_FOLDERS_${name})
      file(GLOB_RECURSE files ${src}/${folder}/*.h ${src}/${folder}/*.cpp)
      foreach(file IN LISTS files)
        file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z0-9_]+/")
        foreach(line IN LISTS includes)
          string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/.*" "\\1" top
                 "${line}")
          if(NOT top IN_LIST allowed)
            file(RELATIVE_PATH shown ${src} ${file})
            string(STRIP "${line}" line)
            list(APPEND faults "  ${shown} (layer ${name}): ${line}")
          endif()
        endforeach()
      endforeach()
    endforeach()
  endforeach()
  if(faults)
    list(JOIN faults "\n" listed)
    message(FATAL_ERROR "Includes that run up the layers (engine < framework < game < app):\n"
                        "${listed}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED SOURCE_DIR)
  prospector_check_layers(${SOURCE_DIR})
endif()
