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
