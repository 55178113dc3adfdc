# Builds the interface with Vite and embeds its three files, Brotli-compressed,
# as a generated C++ source (target lindra_assets).
# The script's and the stylesheet's names are fixed in one list that Vite
# reads too; the host's tests get them as LINDRA_SCRIPT_ASSET and LINDRA_STYLE_ASSET.
set(UI_ASSET_NAMES ${CMAKE_SOURCE_DIR}/ui/asset-names.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${UI_ASSET_NAMES})
file(READ ${UI_ASSET_NAMES} asset_names)
string(JSON LINDRA_SCRIPT_ASSET GET "${asset_names}" script)
string(JSON LINDRA_STYLE_ASSET GET "${asset_names}" style)
set(LINDRA_UI_FILES index.html ${LINDRA_SCRIPT_ASSET} ${LINDRA_STYLE_ASSET})

if(LINDRA_BUILD_UI)
  set(UI_DIST_DIR ${CMAKE_BINARY_DIR}/ui-dist)
  file(GLOB_RECURSE UI_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/ui/src/*)
  list(FILTER UI_SOURCES EXCLUDE REGEX "(\\.test\\.tsx?|/testing/.*)$")
  set(UI_OUTPUTS)
  foreach(file IN LISTS LINDRA_UI_FILES)
    list(APPEND UI_OUTPUTS ${UI_DIST_DIR}/${file})
  endforeach()
  add_custom_command(
    OUTPUT ${UI_OUTPUTS} ${UI_DIST_DIR}/THIRD-PARTY-NOTICES.txt
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUT_DIR=${UI_DIST_DIR}
            -P ${CMAKE_SOURCE_DIR}/cmake/BuildUi.cmake
    DEPENDS ${UI_SOURCES} ${CMAKE_SOURCE_DIR}/ui/index.html ${CMAKE_SOURCE_DIR}/ui/vite.config.ts ${UI_ASSET_NAMES}
            ${CMAKE_SOURCE_DIR}/ui/package.json ${CMAKE_SOURCE_DIR}/package-lock.json
            ${CMAKE_SOURCE_DIR}/cmake/BuildUi.cmake
    COMMENT "Building the interface with Vite"
    VERBATIM)
else()
  set(UI_DIST_DIR ${LINDRA_UI_DIST})
  set(UI_OUTPUTS)
  foreach(file IN LISTS LINDRA_UI_FILES)
    list(APPEND UI_OUTPUTS ${UI_DIST_DIR}/${file})
  endforeach()
endif()

# The embedder runs while building: a cross build brings its own, built for
# the build machine (LINDRA_EMBED_TOOL, cmake/WindowsBuild.cmake).
if(CMAKE_CROSSCOMPILING)
  set(EMBED_COMMAND ${LINDRA_EMBED_TOOL})
  set(EMBED_DEPENDS lindra_native_tools)
else()
  add_executable(lindra-embed ${CMAKE_SOURCE_DIR}/host/embed/embed_assets.cpp)
  target_link_libraries(lindra-embed PRIVATE PkgConfig::BROTLI lindra_warnings)
  set(EMBED_COMMAND lindra-embed)
  set(EMBED_DEPENDS lindra-embed)
endif()

set(ASSETS_CPP ${CMAKE_BINARY_DIR}/generated/asset_data.cpp)
add_custom_command(
  OUTPUT ${ASSETS_CPP}
  COMMAND ${EMBED_COMMAND} ${ASSETS_CPP} ${UI_DIST_DIR} ${LINDRA_UI_FILES}
  DEPENDS ${EMBED_DEPENDS} ${UI_OUTPUTS}
  COMMENT "Embedding the interface files"
  VERBATIM)
add_library(lindra_assets STATIC ${ASSETS_CPP})
target_include_directories(lindra_assets PUBLIC ${CMAKE_SOURCE_DIR}/host)
target_link_libraries(lindra_assets PRIVATE lindra_warnings)
set(LINDRA_UI_DIST_DIR ${UI_DIST_DIR} CACHE INTERNAL "Built interface directory")
