# SPDX-License-Identifier: MIT
# The English catalogue: po/en.po checked by msgfmt and turned into a table
# compiled into the core (po/make-catalogue.py), so that every platform has
# the English texts without gettext or a catalogue file at run time.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(MSGFMT msgfmt)
if(NOT MSGFMT AND NOT WIN32)
  message(FATAL_ERROR "msgfmt (gettext) is needed to check po/en.po")
endif()
set(YOTSUBANE_PO_DIR ${CMAKE_CURRENT_LIST_DIR})
set(YOTSUBANE_PYTHON3 ${Python3_EXECUTABLE})

# yotsubane_compile_catalogue(PO OUTPUT FUNCTION): OUTPUT, a C++ source
# defining `std::span<const CatalogueEntry> FUNCTION()` from PO.
function(yotsubane_compile_catalogue po output function)
  set(check)
  if(MSGFMT)
    # Only its check counts; the compiled file it must write is not used.
    set(check COMMAND ${MSGFMT} --check -o ${output}.mo ${po})
  endif()
  add_custom_command(OUTPUT ${output}
    ${check}
    COMMAND ${YOTSUBANE_PYTHON3} ${YOTSUBANE_PO_DIR}/make-catalogue.py ${po} ${output} ${function}
    DEPENDS ${po} ${YOTSUBANE_PO_DIR}/make-catalogue.py
    COMMENT "Compiling the catalogue ${po}"
    VERBATIM)
endfunction()

# Not part of the build: regenerates the template from the marked texts and
# merges it into en.po, for a translator to fill in.
find_program(XGETTEXT xgettext)
find_program(MSGMERGE msgmerge)
if(XGETTEXT AND MSGMERGE)
  add_custom_target(update-po
    COMMAND bash ${YOTSUBANE_PO_DIR}/update-po.sh
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    VERBATIM)
endif()
