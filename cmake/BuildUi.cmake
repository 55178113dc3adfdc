# cmake -DSOURCE_DIR=... -DOUT_DIR=... -P BuildUi.cmake
# Installs the npm packages when they are missing, then runs the Vite build.
find_program(NPM npm REQUIRED)
if(NOT EXISTS ${SOURCE_DIR}/node_modules/.package-lock.json)
  message(STATUS "Installing npm packages (npm ci)")
  execute_process(COMMAND ${NPM} ci --no-audit --no-fund
    WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "npm ci failed")
  endif()
endif()
execute_process(COMMAND ${NPM} run build -w ui -- --outDir ${OUT_DIR} --emptyOutDir
  WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "interface build failed")
endif()

# The licences of the packages that the built interface carries inside the
# program (its runtime dependencies, which the script embeds), installed beside it.
set(notices "Lindra's program file carries these packages in its interface script.\n")
file(READ ${SOURCE_DIR}/ui/package.json ui_manifest)
string(JSON count LENGTH "${ui_manifest}" dependencies)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON package MEMBER "${ui_manifest}" dependencies ${i})
  set(dir ${SOURCE_DIR}/node_modules/${package})
  file(READ ${dir}/package.json manifest)
  string(JSON version GET "${manifest}" version)
  string(JSON licence GET "${manifest}" license)
  file(READ ${dir}/LICENSE text)
  string(APPEND notices "\n======== ${package} ${version} (${licence}) ========\n\n${text}\n")
endforeach()
file(WRITE ${OUT_DIR}/THIRD-PARTY-NOTICES.txt "${notices}")
