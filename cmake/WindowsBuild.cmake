# The Windows cross build: libraries without a MinGW build compiled from
# Debian's source packages (scripts/fetch-windows-sources.sh), GoogleTest from
# libgtest-dev's source, and the build-time tools built for the build machine.
include(ExternalProject)

set(LINDRA_WINDOWS_SOURCES "${CMAKE_SOURCE_DIR}/build/windows-sources" CACHE PATH
    "Unpacked Debian source packages of Brotli and simdjson")
foreach(pkg brotli simdjson)
  if(NOT EXISTS ${LINDRA_WINDOWS_SOURCES}/${pkg}.dir)
    execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/fetch-windows-sources.sh ${LINDRA_WINDOWS_SOURCES}
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "could not fetch the sources of Brotli and simdjson")
    endif()
  endif()
  file(STRINGS ${LINDRA_WINDOWS_SOURCES}/${pkg}.dir ${pkg}_SOURCE_DIR LIMIT_COUNT 1)
endforeach()

# Static everything: the program is one .exe beside nothing but the web
# view's loader.
add_link_options(-static -static-libgcc -static-libstdc++)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)

file(GLOB BROTLI_C_SOURCES ${brotli_SOURCE_DIR}/c/common/*.c ${brotli_SOURCE_DIR}/c/dec/*.c
     ${brotli_SOURCE_DIR}/c/enc/*.c)
add_library(lindra_brotli STATIC ${BROTLI_C_SOURCES})
target_include_directories(lindra_brotli SYSTEM PUBLIC ${brotli_SOURCE_DIR}/c/include)
target_compile_options(lindra_brotli PRIVATE -w)
add_library(PkgConfig::BROTLI ALIAS lindra_brotli)

add_library(lindra_simdjson STATIC ${simdjson_SOURCE_DIR}/singleheader/simdjson.cpp)
target_include_directories(lindra_simdjson SYSTEM PUBLIC ${simdjson_SOURCE_DIR}/singleheader)
target_compile_options(lindra_simdjson PRIVATE -w)
add_library(simdjson::simdjson ALIAS lindra_simdjson)

# nlohmann/json is headers only; its Debian headers are copied aside, since
# the build machine's /usr/include must not reach the cross compiler.
file(COPY /usr/include/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/nlohmann-include)
add_library(lindra_nlohmann INTERFACE)
target_include_directories(lindra_nlohmann SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/nlohmann-include)
add_library(nlohmann_json::nlohmann_json ALIAS lindra_nlohmann)

if(BUILD_TESTING)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

# The build machine's tools: the interface embedder, the icon writer and the
# loopback printer stand-in that the Windows tests print to.
set(LINDRA_NATIVE_DIR ${CMAKE_BINARY_DIR}/native-tools)
ExternalProject_Add(lindra_native_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${LINDRA_NATIVE_DIR}
  CMAKE_ARGS -DLINDRA_TOOLS_ONLY=ON -DCMAKE_BUILD_TYPE=Release
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${LINDRA_NATIVE_DIR} --target lindra-embed lindra-icon printer-standin
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${LINDRA_NATIVE_DIR}/lindra-embed ${LINDRA_NATIVE_DIR}/lindra-icon
                   ${LINDRA_NATIVE_DIR}/printer-standin)
set(LINDRA_EMBED_TOOL ${LINDRA_NATIVE_DIR}/lindra-embed)
set(LINDRA_ICON_TOOL ${LINDRA_NATIVE_DIR}/lindra-icon)
set(LINDRA_STANDIN_TOOL ${LINDRA_NATIVE_DIR}/printer-standin)
