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

# The platform pieces that need no web view (the running-copy check, DPI, the
# runtime's presence and version) and, with the SDK, the WebView2 pieces: in
# libraries of their own, so that the Windows host tests reach them too.
set(WIN32_DIR ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32)
add_library(lindra_win32_platform STATIC ${WIN32_DIR}/com_apartment.cpp ${WIN32_DIR}/dpi.cpp
            ${WIN32_DIR}/instance_claim.cpp ${WIN32_DIR}/runtime_version.cpp ${WIN32_DIR}/webview2_runtime.cpp)
target_link_libraries(lindra_win32_platform PUBLIC lindra_core user32 gdi32 ole32 PRIVATE lindra_warnings)
if(LINDRA_WEBVIEW2_FOUND)
  add_library(lindra_webview2 STATIC ${WIN32_DIR}/scheme_options.cpp ${WIN32_DIR}/scheme_server.cpp
              ${WIN32_DIR}/web_view.cpp)
  target_include_directories(lindra_webview2 SYSTEM PUBLIC ${LINDRA_WEBVIEW2_INCLUDE})
  target_link_libraries(lindra_webview2 PUBLIC lindra_win32_platform shlwapi PRIVATE lindra_warnings)
endif()

# A program built without the SDK starts, checks for its running copy and the
# runtime, and says what it lacks; built in every Windows build so that it
# keeps compiling.
add_executable(lindra-without-webview2 WIN32 main.cpp ${WIN32_DIR}/win32_platform_missing.cpp
               ${RESOURCE_DIR}/lindra.rc)
target_link_libraries(lindra-without-webview2 PRIVATE lindra_win32_platform lindra_warnings)
set_target_properties(lindra-without-webview2 PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/without-webview2)

if(LINDRA_WEBVIEW2_FOUND)
  add_executable(lindra WIN32 main.cpp ${WIN32_DIR}/win32_platform.cpp ${RESOURCE_DIR}/lindra.rc)
  target_link_libraries(lindra PRIVATE lindra_webview2 lindra_warnings)
  add_custom_command(TARGET lindra POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${LINDRA_WEBVIEW2_LOADER} ${CMAKE_BINARY_DIR}/WebView2Loader.dll
    VERBATIM)
  # A copy of the program that checks itself on a real Windows machine with
  # a real runtime (README, "Windows"); the product itself takes no options.
  option(LINDRA_SELF_CHECK "Also build lindra-self-check.exe" OFF)
  if(LINDRA_SELF_CHECK)
    add_executable(lindra-self-check WIN32 ${CMAKE_CURRENT_SOURCE_DIR}/self_check/self_check_main.cpp
                   ${CMAKE_CURRENT_SOURCE_DIR}/self_check/self_check_page.cpp ${WIN32_DIR}/win32_platform.cpp
                   ${RESOURCE_DIR}/lindra.rc)
    target_include_directories(lindra-self-check PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/self_check)
    target_link_libraries(lindra-self-check PRIVATE lindra_webview2 lindra_warnings shell32 ws2_32)
    set_target_properties(lindra-self-check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  endif()
else()
  add_executable(lindra WIN32 main.cpp ${WIN32_DIR}/win32_platform_missing.cpp ${RESOURCE_DIR}/lindra.rc)
  target_link_libraries(lindra PRIVATE lindra_win32_platform lindra_warnings)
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
