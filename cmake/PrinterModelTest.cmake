# The printer model's generator refuses a broken file with a message that
# names the row and the field, and writes the rows of a sound one.
# Run: cmake -DSOURCE_DIR=<tree> -DWORK_DIR=<scratch dir> -P PrinterModelTest.cmake
file(READ ${SOURCE_DIR}/ui/src/printer/printer-model.json model)
file(MAKE_DIRECTORY ${WORK_DIR})

# generate(TEXT RESULT OUTPUT): runs the generator on TEXT.
function(generate text result output)
  file(WRITE ${WORK_DIR}/printer-model.json "${text}")
  file(REMOVE ${WORK_DIR}/printer_model.h)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DPRINTER_MODEL_JSON=${WORK_DIR}/printer-model.json
            -DPRINTER_MODEL_TEMPLATE=${SOURCE_DIR}/host/print/printer_model.h.in
            -DPRINTER_MODEL_HEADER=${WORK_DIR}/printer_model.h -P ${SOURCE_DIR}/cmake/PrinterModel.cmake
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \n]+" " " out "${out}")
  set(${result} ${status} PARENT_SCOPE)
  set(${output} "${out}" PARENT_SCOPE)
endfunction()

# The rows the cases change, found by id (the file's order is the Media list's).
string(JSON media_count LENGTH "${model}" media)
math(EXPR last "${media_count} - 1")
foreach(index RANGE ${last})
  string(JSON id GET "${model}" media ${index} id)
  if(id STREQUAL "CONTINUOUS_50")
    set(tape50 ${index})
  elseif(id STREQUAL "DIE_CUT_52_29")
    set(die52 ${index})
  elseif(id STREQUAL "DIE_CUT_54_29")
    set(die54 ${index})
  endif()
endforeach()

set(failures 0)
# expect_refused(NAME MESSAGE JSON-ARGS...): the file changed by
# string(JSON ... JSON-ARGS) is refused with MESSAGE.
function(expect_refused name message)
  string(JSON broken ${ARGN})
  generate("${broken}" status out)
  if(status EQUAL 0 OR EXISTS ${WORK_DIR}/printer_model.h)
    message(SEND_ERROR "${name}: accepted")
  elseif(NOT out MATCHES "${message}")
    message(SEND_ERROR "${name}: said \"${out}\", not \"${message}\"")
  endif()
endfunction()

expect_refused("a field missing" "media DIE_CUT_52_29 lacks media.${die52}.imageLines" REMOVE "${model}" media ${die52} imageLines)
expect_refused("a number as text" "media CONTINUOUS_50: media.${tape50}.tapeWidthMm must be a NUMBER, not STRING"
               SET "${model}" media ${tape50} tapeWidthMm "\"50\"")
expect_refused("a fraction" "media.${tape50}.printWidthDots must be a whole number, not 5.5"
               SET "${model}" media ${tape50} printWidthDots 5.5)
expect_refused("a negative count" "must be a whole number, not -1" SET "${model}" media ${die54} leftOffsetDots -1)
expect_refused("lines on continuous tape" "media CONTINUOUS_50 is continuous: its lines come from the label's height"
               SET "${model}" media ${tape50} rasterLines 300)
expect_refused("an id twice" "media CONTINUOUS_50 is listed twice" SET "${model}" media ${die52} id "\"CONTINUOUS_50\"")
expect_refused("an unknown-id row that is not there" "unknownMedia NO_SUCH_ROLL is not one of the media rows"
               SET "${model}" unknownMedia "\"NO_SUCH_ROLL\"")
expect_refused("no media" "needs a non-empty media list" SET "${model}" media "[]")
expect_refused("a dark-dot weight missing" "the model lacks darkDot.greenWeight" REMOVE "${model}" darkDot greenWeight)
expect_refused("a red-dot threshold missing" "the model lacks redDot.minRedLead" REMOVE "${model}" redDot minRedLead)

# A name with quotes, a backslash and a semicolon reaches the header as written.
string(JSON named SET "${model}" media ${tape50} name "\"a \\\"b\\\" \\\\ c; d\"")
generate("${named}" status out)
file(READ ${WORK_DIR}/printer_model.h header)
string(FIND "${header}" [[MediaRow{"CONTINUOUS_50", "a \"b\" \\ c; d", 50, 0, true, false, 554, 12, 0, 0, 0}]] at)
if(NOT status EQUAL 0 OR at EQUAL -1)
  message(SEND_ERROR "a name with quotes: ${out}\n${header}")
endif()

generate("${model}" status out)
file(STRINGS ${WORK_DIR}/printer_model.h rows REGEX "^    MediaRow{")
list(LENGTH rows count)
string(JSON expected LENGTH "${model}" media)
if(NOT status EQUAL 0 OR NOT count EQUAL expected)
  message(SEND_ERROR "the model itself: ${count} rows of ${expected}: ${out}")
endif()
