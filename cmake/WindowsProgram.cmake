# lindra.exe: the Win32 window with its WebView2 web view, an icon and a
# version resource made from the project's one version number, and the
# WebView2 loader DLL beside it.
include(${CMAKE_SOURCE_DIR}/cmake/WebView2Sdk.cmake)

set(RESOURCE_DIR ${CMAKE_BINARY_DIR}/generated/resources)
add_custom_command(
  OUTPUT ${RESOURCE_DIR}/lindra.ico
  COMMAND ${CMAKE_COMMAND} -E make_directory ${RESOURCE_DIR}
  COMMAND ${LINDRA_ICON_TOOL} ${RESOURCE_DIR}/lindra.ico
  DEPENDS lindra_native_tools
  COMMENT "Writing the application icon"
  VERBATIM)
configure_file(${CMAKE_SOURCE_DIR}/host/platform/win32/lindra.rc.in ${RESOURCE_DIR}/lindra.rc @ONLY)
set_source_files_properties(${RESOURCE_DIR}/lindra.rc PROPERTIES OBJECT_DEPENDS ${RESOURCE_DIR}/lindra.ico)

set(WIN32_PLATFORM_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32/webview2_runtime.cpp)
if(LINDRA_WEBVIEW2_FOUND)
  list(APPEND WIN32_PLATFORM_SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32/win32_platform.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32/scheme_options.cpp)
else()
  list(APPEND WIN32_PLATFORM_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32/win32_platform_missing.cpp)
endif()

add_executable(lindra WIN32 main.cpp ${WIN32_PLATFORM_SOURCES} ${RESOURCE_DIR}/lindra.rc)
target_link_libraries(lindra PRIVATE lindra_core lindra_warnings user32 gdi32 shlwapi)
if(LINDRA_WEBVIEW2_FOUND)
  target_include_directories(lindra SYSTEM PRIVATE ${LINDRA_WEBVIEW2_INCLUDE})
  target_compile_definitions(lindra PRIVATE LINDRA_WEBVIEW2_TARGET_VERSION=${LINDRA_WEBVIEW2_TARGET_VERSION})
  add_custom_command(TARGET lindra POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${LINDRA_WEBVIEW2_LOADER} ${CMAKE_BINARY_DIR}/WebView2Loader.dll
    VERBATIM)
endif()

include(${CMAKE_SOURCE_DIR}/cmake/WindowsPackage.cmake)

if(BUILD_TESTING AND LINDRA_WEBVIEW2_FOUND)
  # Wine has no WebView2 runtime, so the missing-runtime path runs for real.
  add_test(NAME lindra_missing_runtime
    COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/missing-runtime-test.sh $<TARGET_FILE:lindra>)
  set_tests_properties(lindra_missing_runtime PROPERTIES TIMEOUT 240)
endif()
