# The Windows package: a zip that a user unpacks and runs (lindra.exe with the
# WebView2 loader beside it), and an installer with a Start menu entry when
# NSIS is on the build machine. `cpack --config build/windows/CPackConfig.cmake`.
install(TARGETS lindra RUNTIME DESTINATION .)
install(FILES ${LINDRA_UI_DIST_DIR}/THIRD-PARTY-NOTICES.txt DESTINATION .)
# The licences of the libraries compiled into lindra.exe, and of the loader.
install(FILES ${brotli_SOURCE_DIR}/LICENSE DESTINATION licenses RENAME Brotli-LICENSE.txt)
install(FILES ${simdjson_SOURCE_DIR}/LICENSE DESTINATION licenses RENAME simdjson-LICENSE.txt)
install(FILES /usr/share/doc/nlohmann-json3-dev/copyright DESTINATION licenses RENAME nlohmann-json-copyright.txt)
install(FILES /usr/share/doc/mingw-w64-x86-64-dev/copyright DESTINATION licenses RENAME mingw-w64-copyright.txt)
if(LINDRA_WEBVIEW2_FOUND)
  install(FILES ${LINDRA_WEBVIEW2_LOADER} DESTINATION .)
  install(FILES ${WV2_PACKAGE}/LICENSE.txt DESTINATION licenses RENAME WebView2-SDK-LICENSE.txt)
endif()

set(CPACK_PACKAGE_NAME ${LINDRA_PRODUCT_NAME})
set(CPACK_PACKAGE_VENDOR Varnel)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Label designer for the Brother QL-820")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${LINDRA_PRODUCT_NAME}-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${LINDRA_PRODUCT_NAME})
set(CPACK_PACKAGE_EXECUTABLES lindra ${LINDRA_PRODUCT_NAME})
set(CPACK_GENERATOR ZIP)
find_program(MAKENSIS makensis)
if(MAKENSIS)
  list(APPEND CPACK_GENERATOR NSIS)
  set(CPACK_NSIS_DISPLAY_NAME ${LINDRA_PRODUCT_NAME})
  set(CPACK_NSIS_PACKAGE_NAME ${LINDRA_PRODUCT_NAME})
  set(CPACK_NSIS_MUI_ICON ${CMAKE_BINARY_DIR}/generated/resources/lindra.ico)
  set(CPACK_NSIS_INSTALLED_ICON_NAME lindra.exe)
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  # A 64-bit installer for the 64-bit program, installing into the 64-bit
  # Program Files (NSIS 3 has the amd64-unicode stubs).
  set(CPACK_NSIS_DEFINES "Target amd64-unicode")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
endif()
include(CPack)
