# SPDX-License-Identifier: MIT
# The zip for Windows (cpack): the programs at the top of one folder with
# what they load at run time, so that it runs where it is unpacked. Qt stays
# in its own DLLs, as its LGPL licence asks of a program shipped without its
# objects. Included by the top CMakeLists.txt after the programs.

# Installs a prebuilt DLL under NAME, stripped when the install strips (cpack
# does): libstdc++ comes with its debug information, a third of the zip.
function(yotsubane_install_dll file name destination)
  install(FILES "${file}" DESTINATION ${destination})
  if(CMAKE_STRIP)
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/${name}\"
          COMMAND_ERROR_IS_FATAL ANY)
      endif()")
  endif()
endfunction()

# An imported Qt target's DLL, in the configuration being installed.
function(yotsubane_install_qt_dll target destination)
  yotsubane_install_dll("$<TARGET_FILE:${target}>" "$<TARGET_FILE_NAME:${target}>" ${destination})
endfunction()

# The mingw runtime that the window and the Qt DLLs link against (the
# command line links it statically).
function(yotsubane_install_mingw_runtime)
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
      OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
      message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know ${dll}")
    endif()
    get_filename_component(path "${path}" REALPATH)
    yotsubane_install_dll("${path}" ${dll} .)
  endforeach()
endfunction()

# Qt's libraries, the plugins of the platform and the style, and Qt's own
# Japanese texts (the standard buttons) in translations/, where qt.conf
# points QLibraryInfo::TranslationsPath.
function(yotsubane_install_qt_runtime)
  foreach(module Core Gui Widgets Concurrent)
    yotsubane_install_qt_dll(Qt6::${module} .)
  endforeach()
  yotsubane_install_qt_dll(Qt6::QWindowsIntegrationPlugin platforms)
  if(TARGET Qt6::QWindowsVistaStylePlugin)
    yotsubane_install_qt_dll(Qt6::QWindowsVistaStylePlugin styles)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/qt.conf DESTINATION .)

  # The cross-built Qt has no translations of its own; the host's are the same
  # version's (Debian: qt6-translations-l10n).
  if(DEFINED QT6_HOST_INFO_TRANSLATIONSDIR)
    set(translations "${QT_HOST_PATH}/${QT6_HOST_INFO_TRANSLATIONSDIR}")
  else()
    set(translations "${QT_HOST_PATH}/share/qt6/translations")
  endif()
  set(YOTSUBANE_QT_TRANSLATIONS "${translations}" CACHE PATH
    "The folder of qtbase_ja.qm that goes into the Windows package")
  find_file(YOTSUBANE_QTBASE_JA qtbase_ja.qm PATHS "${YOTSUBANE_QT_TRANSLATIONS}"
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT YOTSUBANE_QTBASE_JA)
    message(FATAL_ERROR "qtbase_ja.qm is not in ${YOTSUBANE_QT_TRANSLATIONS} "
      "(Debian: qt6-translations-l10n); set YOTSUBANE_QT_TRANSLATIONS")
  endif()
  install(FILES "${YOTSUBANE_QTBASE_JA}" DESTINATION translations)
endfunction()

if(YOTSUBANE_BUILD_GUI)
  if(MINGW)
    yotsubane_install_mingw_runtime()
  endif()
  yotsubane_install_qt_runtime()
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
# The pages and pictures the README links to.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs DESTINATION . FILES_MATCHING PATTERN "*.md" PATTERN "*.png")
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/THIRD-PARTY-NOTICES.txt DESTINATION .)
# The licence texts the notices name, from the build machine's copies.
foreach(licence LGPL-3 GPL-3)
  if(EXISTS /usr/share/common-licenses/${licence})
    install(FILES /usr/share/common-licenses/${licence} DESTINATION licenses RENAME ${licence}.txt)
  endif()
endforeach()
if(YOTSUBANE_PCRE2_ROOT AND EXISTS "${YOTSUBANE_PCRE2_ROOT}/share/doc/pcre2/LICENCE")
  install(FILES "${YOTSUBANE_PCRE2_ROOT}/share/doc/pcre2/LICENCE" DESTINATION licenses
    RENAME PCRE2-LICENCE.txt)
endif()

if(YOTSUBANE_TAGLIB_ROOT AND EXISTS "${YOTSUBANE_TAGLIB_ROOT}/share/doc/taglib/COPYING.MPL")
  install(FILES "${YOTSUBANE_TAGLIB_ROOT}/share/doc/taglib/COPYING.MPL" DESTINATION licenses
    RENAME TagLib-COPYING.MPL.txt)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME yotsubane)
set(CPACK_PACKAGE_VENDOR yotsubane)
set(CPACK_PACKAGE_FILE_NAME yotsubane-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_STRIP_FILES ON)
include(CPack)
