# The browser build: index.js and index.wasm beside our own index.html, saves in IndexedDB.
# The data comes in packages that tools/web/packages makes and pre.js unpacks at the install
# layout's place (/share/bladebow).
set(web ${CMAKE_SOURCE_DIR}/dist/web)

set_target_properties(bladebow PROPERTIES OUTPUT_NAME index SUFFIX .js)
target_link_options(bladebow PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1
  -lidbfs.js --pre-js ${web}/pre.js
  # SDL's audio calls these; it resumes the audio on the first touch, click or key, as
  # browsers require. In a file: a make-safe way to pass names that begin with '$'.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/library-functions.json)
set_property(TARGET bladebow APPEND PROPERTY LINK_DEPENDS ${web}/pre.js)

configure_file(${web}/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
