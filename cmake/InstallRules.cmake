# What `cmake --install` puts on the system: the program, the licences of the
# packages inside it and, on Linux, what a desktop needs to list it: the menu
# entry, the icon in the hicolor theme and the AppStream description. Nothing
# else (tools, tests, benchmarks) is installed.
include(GNUInstallDirs)

install(TARGETS lindra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The licences of what the program carries inside it (cmake/BuildUi.cmake).
install(FILES ${LINDRA_UI_DIST_DIR}/THIRD-PARTY-NOTICES.txt DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  # The desktop file's name, the icon's name, the window class and the
  # per-user settings directory all carry the application identifier
  # (LINDRA_APP_ID, set in CMakeLists.txt).
  set(LINDRA_EXECUTABLE lindra)
  set(LINDRA_RELEASE_DATE 2026-12-14)
  # The README states no licence.
  set(LINDRA_PROJECT_LICENSE "LicenseRef-proprietary" CACHE STRING "SPDX licence of the program, for AppStream")
  set(LINDRA_SCREENSHOT_URL "" CACHE STRING
      "Web address of docs/screenshot.png for AppStream (left out when empty)")

  set(LINDRA_METAINFO_SCREENSHOTS "")
  if(LINDRA_SCREENSHOT_URL)
    string(CONCAT LINDRA_METAINFO_SCREENSHOTS
           "  <screenshots>\n"
           "    <screenshot type=\"default\">\n"
           "      <caption>The workspace with a label in the preview</caption>\n"
           "      <image>${LINDRA_SCREENSHOT_URL}</image>\n"
           "    </screenshot>\n"
           "  </screenshots>\n")
  endif()

  set(LINDRA_DESKTOP_DIR ${CMAKE_BINARY_DIR}/desktop)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/linux/app.desktop.in
                 ${LINDRA_DESKTOP_DIR}/${LINDRA_APP_ID}.desktop @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/linux/app.metainfo.xml.in
                 ${LINDRA_DESKTOP_DIR}/${LINDRA_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${LINDRA_DESKTOP_DIR}/${LINDRA_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${LINDRA_DESKTOP_DIR}/${LINDRA_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # The icon files are drawn by the same code that draws the window's icon
  # (lindra-icon, tools/icon_writer/).

  set(LINDRA_ICON_FILES)
  foreach(size 256 128 64 48)
    set(icon ${LINDRA_DESKTOP_DIR}/icons/${size}x${size}/${LINDRA_APP_ID}.png)
    add_custom_command(
      OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${LINDRA_DESKTOP_DIR}/icons/${size}x${size}
      COMMAND lindra-icon ${size} ${icon}
      DEPENDS lindra-icon
      COMMENT "Drawing the ${size} x ${size} application icon"
      VERBATIM)
    list(APPEND LINDRA_ICON_FILES ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(lindra-icons ALL DEPENDS ${LINDRA_ICON_FILES})
endif()
