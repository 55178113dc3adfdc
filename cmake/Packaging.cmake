# Packages built by CPack from the install rules (cmake/InstallRules.cmake).
# Settings shared by every package format come first; each format adds its
# own block. Linux: a Debian package, `cpack -G DEB` in a release build
# (scripts/package.sh).
set(CPACK_PACKAGE_NAME lindra)
set(CPACK_PACKAGE_VENDOR "Varnel")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Design and print identification labels on a Brother QL-820")
set(CPACK_PACKAGE_CONTACT "${LINDRA_PRODUCT_NAME} maintainers <maintainers@users.noreply.c-seed-f172acda.example>")
set(CPACK_STRIP_FILES ON)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # lindra_<version>_amd64.deb
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # CPack puts the summary above this as the description's first line.
  string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
         "${LINDRA_PRODUCT_NAME} designs and prints small identification labels, such as item codes\n"
         "and storage-bin names, on a Brother QL-820 label printer on the local\n"
         "network: a top and a bottom text, a headline, a QR code, a divider and a\n"
         "frame, with a live preview at printer resolution, batch printing and a\n"
         "connection test. Settings are kept per user in\n"
         "~/.config/${LINDRA_APP_ID}/config.properties.")
  # Runtime libraries come from what the program links (dpkg-shlibdeps); the
  # labels are laid out with Liberation Sans. The interface's font, Inter, is
  # inside the program.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
  # "Find Printers" asks the Avahi daemon for DNS-SD services; without it the
  # SNMP search still works.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "avahi-daemon")
endif()

include(CPack)
