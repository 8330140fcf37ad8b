# SPDX-License-Identifier: MIT
# The English catalogue: po/en.po checked and compiled by msgfmt into the
# build's share/locale, where the programs look beside themselves.
find_program(MSGFMT msgfmt REQUIRED)
set(YOTSUBANE_PO_DIR ${CMAKE_CURRENT_LIST_DIR})
set(YOTSUBANE_EN_MO ${CMAKE_BINARY_DIR}/share/locale/en/LC_MESSAGES/yotsubane.mo)
add_custom_command(OUTPUT ${YOTSUBANE_EN_MO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share/locale/en/LC_MESSAGES
  COMMAND ${MSGFMT} --check -o ${YOTSUBANE_EN_MO} ${YOTSUBANE_PO_DIR}/en.po
  DEPENDS ${YOTSUBANE_PO_DIR}/en.po
  COMMENT "Compiling the English catalogue")
add_custom_target(yotsubane_catalogue ALL DEPENDS ${YOTSUBANE_EN_MO})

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
