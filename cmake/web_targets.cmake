# The browser build's two programs, from the same layer libraries as the native game:
#   prospector (build/web/)        the page's game: windowed on the page's canvas (WebGL 2), the
#                                  content and the font preloaded, the data folder /data kept in
#                                  the browser's IndexedDB
#   prospector_node (build dir)    the command line for node, on the machine's own files; the
#                                  tests run its headless autopilot beside the native one

set(PROSPECTOR_WEB_PAGE ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Folder of the page")
set(font /usr/share/fonts/truetype/dejavu)

add_executable(prospector_web src/web_main.cpp)
# EM_ASM's JavaScript names its arguments $0, $1...
target_compile_options(prospector_web PRIVATE ${PROSPECTOR_WARNINGS}
    -Wno-dollar-in-identifier-extension)
target_link_libraries(prospector_web PRIVATE ${PROSPECTOR_LAYERS})
set_target_properties(prospector_web PROPERTIES
    OUTPUT_NAME prospector SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${PROSPECTOR_WEB_PAGE})
target_link_options(prospector_web PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sEXPORTED_FUNCTIONS=_main,_prospector_status -sEXPORTED_RUNTIME_METHODS=UTF8ToString
    -lidbfs.js "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/data_folder.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
    "SHELL:--preload-file ${font}/DejaVuSans.ttf@${font}/DejaVuSans.ttf"
    "SHELL:--preload-file ${font}/DejaVuSans-Bold.ttf@${font}/DejaVuSans-Bold.ttf")
set_property(TARGET prospector_web APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_SOURCE_DIR}/web/data_folder.js)
configure_file(web/index.html ${PROSPECTOR_WEB_PAGE}/index.html COPYONLY)

add_executable(prospector_node src/main.cpp)
target_compile_options(prospector_node PRIVATE ${PROSPECTOR_WARNINGS})
target_link_libraries(prospector_node PRIVATE ${PROSPECTOR_LAYERS})
set_target_properties(prospector_node PROPERTIES SUFFIX .js)
target_link_options(prospector_node PRIVATE
    -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
    # Headless runs draw nothing, but the renderer's WebGL 2 calls are linked all the same.
    -sMAX_WEBGL_VERSION=2)
