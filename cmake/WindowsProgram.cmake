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
configure_file(${CMAKE_SOURCE_DIR}/host/platform/win32/lindra.exe.manifest.in ${RESOURCE_DIR}/lindra.exe.manifest
               @ONLY)
set_source_files_properties(${RESOURCE_DIR}/lindra.rc PROPERTIES OBJECT_DEPENDS
                            "${RESOURCE_DIR}/lindra.ico;${RESOURCE_DIR}/lindra.exe.manifest")

# The platform layer by folder, as the GTK backend is built from platform/gtk/:
# platform/win32/ needs Windows alone (the running-copy check, DPI, COM, the
# runtime's presence and version), platform/win32/webview2/ the WebView2 SDK
# as well (the scheme, the navigation guard, the web view and the window
# around it), and platform/win32/without_webview2/ is the backend of a build
# without the SDK. Each is a library of its own, so that the Windows host
# tests reach it too.
set(WIN32_DIR ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32)
function(lindra_sources_in folder out)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX ${TEST_SOURCE_REGEX})
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
lindra_sources_in(${WIN32_DIR} WIN32_PLATFORM_SOURCES)
add_library(lindra_win32_platform STATIC ${WIN32_PLATFORM_SOURCES})
target_link_libraries(lindra_win32_platform PUBLIC lindra_core user32 gdi32 ole32 PRIVATE lindra_warnings)
lindra_sources_in(${WIN32_DIR}/without_webview2 WITHOUT_WEBVIEW2_SOURCES)
add_library(lindra_without_webview2 STATIC ${WITHOUT_WEBVIEW2_SOURCES})
target_link_libraries(lindra_without_webview2 PUBLIC lindra_win32_platform PRIVATE lindra_warnings)
if(LINDRA_WEBVIEW2_FOUND)
  lindra_sources_in(${WIN32_DIR}/webview2 WEBVIEW2_SOURCES)
  add_library(lindra_webview2 STATIC ${WEBVIEW2_SOURCES})
  target_include_directories(lindra_webview2 SYSTEM PUBLIC ${LINDRA_WEBVIEW2_INCLUDE})
  target_link_libraries(lindra_webview2 PUBLIC lindra_win32_platform shlwapi PRIVATE lindra_warnings)
endif()

# A program built without the SDK starts, checks for its running copy and the
# runtime, and says what it lacks; built in every Windows build so that it
# keeps compiling.
add_executable(lindra-without-webview2 WIN32 main.cpp ${RESOURCE_DIR}/lindra.rc)
target_link_libraries(lindra-without-webview2 PRIVATE lindra_without_webview2 lindra_warnings)
set_target_properties(lindra-without-webview2 PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/without-webview2)

if(LINDRA_WEBVIEW2_FOUND)
  add_executable(lindra WIN32 main.cpp ${RESOURCE_DIR}/lindra.rc)
  target_link_libraries(lindra PRIVATE lindra_webview2 lindra_warnings)
  add_custom_command(TARGET lindra POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${LINDRA_WEBVIEW2_LOADER} ${CMAKE_BINARY_DIR}/WebView2Loader.dll
    VERBATIM)
  # A copy of the program that checks itself on a real Windows machine with
  # a real runtime (README, "Windows"); the product itself takes no options.
  option(LINDRA_SELF_CHECK "Also build lindra-self-check.exe" OFF)
  if(LINDRA_SELF_CHECK)
    file(GLOB SELF_CHECK_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/self_check/*.cpp)
    add_executable(lindra-self-check WIN32 ${SELF_CHECK_SOURCES} ${RESOURCE_DIR}/lindra.rc)
    target_include_directories(lindra-self-check PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/self_check)
    target_link_libraries(lindra-self-check PRIVATE lindra_webview2 lindra_warnings shell32 ws2_32)
    set_target_properties(lindra-self-check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  endif()
else()
  add_executable(lindra WIN32 main.cpp ${RESOURCE_DIR}/lindra.rc)
  target_link_libraries(lindra PRIVATE lindra_without_webview2 lindra_warnings)
endif()

include(${CMAKE_SOURCE_DIR}/cmake/WindowsPackage.cmake)

if(BUILD_TESTING)
  # The executable's own make-up: its manifest, and no import that older
  # Windows releases lack.
  add_test(NAME lindra_exe_resources
    COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/exe-resources-test.sh $<TARGET_FILE:lindra>
            $<TARGET_FILE:lindra-without-webview2>)
  if(LINDRA_WEBVIEW2_FOUND)
    add_test(NAME lindra_package_contents
      COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/package-contents-test.sh ${CMAKE_BINARY_DIR})
  endif()
  if(LINDRA_WEBVIEW2_FOUND AND MAKENSIS)
    # The installer built, installed and uninstalled under Wine.
    add_test(NAME lindra_installer
      COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/with-display.sh
              ${CMAKE_SOURCE_DIR}/tests/windows/installer-test.sh ${CMAKE_BINARY_DIR})
    set_tests_properties(lindra_installer PROPERTIES TIMEOUT 300)
  endif()
endif()

if(BUILD_TESTING AND LINDRA_WEBVIEW2_FOUND)
  # Wine has no WebView2 runtime, so the missing-runtime path runs for real.
  add_test(NAME lindra_missing_runtime
    COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/missing-runtime-test.sh $<TARGET_FILE:lindra>)
  set_tests_properties(lindra_missing_runtime PROPERTIES TIMEOUT 240)

  # A strict stand-in of the WebView2 runtime, built against the SDK's own
  # header, so that the real backend runs end to end under Wine.
  set(STANDIN_DIR ${CMAKE_SOURCE_DIR}/tools/webview2_standin)
  add_library(webview2_standin SHARED ${STANDIN_DIR}/com_stubs.cpp ${STANDIN_DIR}/runtime.cpp
              ${STANDIN_DIR}/page.cpp ${STANDIN_DIR}/WebView2Loader.def)
  set_target_properties(webview2_standin PROPERTIES OUTPUT_NAME WebView2Loader PREFIX ""
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/webview2-standin)
  target_include_directories(webview2_standin SYSTEM PRIVATE ${LINDRA_WEBVIEW2_INCLUDE})
  # Its vtables are filled with functions of the objects' own types.
  target_compile_options(webview2_standin PRIVATE -Wall -Wextra -Werror -Wno-cast-function-type)
  target_link_libraries(webview2_standin PRIVATE ole32 shlwapi ws2_32 user32)
  foreach(mode run oldest hangs-at-close close-early too-old)
    add_test(NAME lindra_webview2_standin_${mode}
      COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/webview2-standin-test.sh ${mode} $<TARGET_FILE:lindra>
              $<TARGET_FILE:webview2_standin> ${LINDRA_STANDIN_TOOL})
    set_tests_properties(lindra_webview2_standin_${mode} PROPERTIES TIMEOUT 400)
  endforeach()
endif()
