# SPDX-License-Identifier: MIT
# What a Linux installation holds beside the two programs, and the Debian
# package made of it: `cpack -G DEB` in the build folder.
include(GNUInstallDirs)
set(yotsubane_id io.github.yotsubane.Yotsubane)
set(yotsubane_linux ${PROJECT_SOURCE_DIR}/packaging/linux)
set(yotsubane_icons ${PROJECT_SOURCE_DIR}/app/resources)

if(YOTSUBANE_BUILD_GUI)
  install(FILES ${yotsubane_linux}/${yotsubane_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${yotsubane_linux}/${yotsubane_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${yotsubane_icons}/yotsubane.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${yotsubane_id}.svg)
  foreach(size 32 64 256)
    install(FILES ${yotsubane_icons}/yotsubane-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${yotsubane_id}.png)
  endforeach()
  # Open a folder in the program from the file managers, without claiming
  # to be the program that opens folders.
  install(FILES ${yotsubane_linux}/yotsubane-dolphin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/kio/servicemenus
    RENAME ${yotsubane_id}.desktop)
  # Thunar's and Files' actions are the user's own (yotsubane-file-manager-actions
  # adds them), and run the user's copy of open-folder.
  install(PROGRAMS ${yotsubane_linux}/open-folder DESTINATION ${CMAKE_INSTALL_DATADIR}/yotsubane)
  install(PROGRAMS ${yotsubane_linux}/yotsubane-file-manager-actions DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# Compressed as Debian keeps them: gzip -9 without a name or time inside.
find_program(YOTSUBANE_GZIP gzip REQUIRED)
# yotsubane_install_gzipped(SOURCE DESTINATION [LANGUAGE])
function(yotsubane_install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  set(folder ${CMAKE_BINARY_DIR}/packaging/${ARGN})
  set(output ${folder}/${name}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${YOTSUBANE_GZIP} -9nc ${source} > ${output}
    DEPENDS ${source} VERBATIM)
  add_custom_target(yotsubane_gz_${name}${ARGN} ALL DEPENDS ${output})
  install(FILES ${output} DESTINATION ${destination})
endfunction()
yotsubane_install_gzipped(${yotsubane_linux}/changelog ${CMAKE_INSTALL_DOCDIR})

# The manuals: English in man1/, Japanese in ja/man1/.
if(YOTSUBANE_BUILD_GUI)
  foreach(page yotsubane.1 yotsubane-file-manager-actions.1)
    yotsubane_install_gzipped(${yotsubane_linux}/man/en/${page} ${CMAKE_INSTALL_MANDIR}/man1 en)
    yotsubane_install_gzipped(${yotsubane_linux}/man/ja/${page} ${CMAKE_INSTALL_MANDIR}/ja/man1 ja)
  endforeach()
endif()

# The command line's manual in each language, made from its own --help and
# --version in that language so that the two never differ.
find_program(YOTSUBANE_HELP2MAN help2man)
if(YOTSUBANE_HELP2MAN)
  # Japanese headings, and no line groff cannot end (japanese-page.pl says why).
  find_program(YOTSUBANE_PERL perl REQUIRED)
  set(yotsubane_man_fixes_ja COMMAND ${YOTSUBANE_PERL} ${yotsubane_linux}/man/ja/japanese-page.pl
    ${CMAKE_BINARY_DIR}/packaging/man/ja/yotsubane-cli.1)
  set(yotsubane_man_dir_en ${CMAKE_INSTALL_MANDIR}/man1)
  set(yotsubane_man_dir_ja ${CMAKE_INSTALL_MANDIR}/ja/man1)
  foreach(lang en ja)
    set(page ${CMAKE_BINARY_DIR}/packaging/man/${lang}/yotsubane-cli.1)
    set(include ${yotsubane_linux}/man/${lang}/yotsubane-cli.h2m)
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/man/${lang}
      # help2man reads the help as UTF-8 only in such a locale.
      COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 YOTSUBANE_LANG=${lang} ${YOTSUBANE_HELP2MAN} --no-info
        --locale=C.UTF-8 --include=${include} --output=${page} $<TARGET_FILE:yotsubane-cli>
      ${yotsubane_man_fixes_${lang}}
      # The help's lists of values on lines of their own, as in --help.
      COMMAND ${YOTSUBANE_PERL} ${yotsubane_linux}/man/help-lists.pl ${page}
      DEPENDS yotsubane-cli ${include} ${yotsubane_linux}/man/ja/japanese-page.pl
        ${yotsubane_linux}/man/help-lists.pl VERBATIM)
    yotsubane_install_gzipped(${page} ${yotsubane_man_dir_${lang}} ${lang})
  endforeach()
else()
  message(STATUS "help2man is not installed: the man page of yotsubane-cli is not made")
endif()

# Completions where bash-completion, zsh and fish look for those of packages.
set(yotsubane_completions ${PROJECT_SOURCE_DIR}/packaging/completions)
install(FILES ${yotsubane_completions}/yotsubane-cli.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME yotsubane-cli)
install(FILES ${yotsubane_completions}/_yotsubane-cli DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${yotsubane_completions}/yotsubane-cli.fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

set(CPACK_PACKAGE_NAME yotsubane)
set(CPACK_PACKAGE_VENDOR "The ヨツバネ developers")
set(CPACK_PACKAGE_CONTACT "The ヨツバネ developers <yotsubane@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch file renamer with a safe, undoable batch")
set(CPACK_PACKAGE_DESCRIPTION "ヨツバネ renames many files of one folder in one operation:
sequence numbers, prefix and suffix, search and replace (also by regular
expression), case and Japanese text conversions, extension, names from the
date a photo was taken, modification times and attributes. The new names
are shown before anything moves, and a batch never loses a file. The
package holds the desktop program and the command line yotsubane-cli.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${YOTSUBANE_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts (the buttons はい and いいえ of a question) come from its catalogues.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic | fonts-noto-cjk, qt6-translations-l10n")
if(YOTSUBANE_BUILD_GUI)
  # yotsubane-file-manager-actions merges Thunar's uca.xml with python3's XML parser.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS python3)
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
