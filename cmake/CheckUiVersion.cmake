# Fails when the interface package's version (ui/package.json and its entry
# in package-lock.json) differs from the project version in CMakeLists.txt.
# cmake -DSOURCE_DIR=<tree> -DEXPECTED=<version> -P CheckUiVersion.cmake
function(expect_version where version)
  if(NOT version STREQUAL EXPECTED)
    message(FATAL_ERROR "${where} has version ${version}, but the project version is ${EXPECTED}")
  endif()
endfunction()

file(READ ${SOURCE_DIR}/ui/package.json package)
string(JSON version GET "${package}" version)
expect_version(ui/package.json "${version}")
file(READ ${SOURCE_DIR}/package-lock.json lock)
string(JSON version GET "${lock}" packages ui version)
expect_version("package-lock.json (ui)" "${version}")
