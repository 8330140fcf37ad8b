# SPDX-License-Identifier: MIT
# The Windows programs' own resources: icon, manifest and version, from
# packaging/windows/. Elsewhere the function does nothing.
#
#   yotsubane_windows_resources(TARGET DESCRIPTION text [WINDOW])
#
# WINDOW marks the desktop program, which scales itself per monitor.
# A release build is stripped at link time: the debug information of a mingw
# program is most of its size.
if(WIN32)
  enable_language(RC)
endif()

function(yotsubane_windows_resources target)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "WINDOW" "DESCRIPTION" "")
  set(templates ${PROJECT_SOURCE_DIR}/packaging/windows)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources)
  set(rc_name ${target})
  set(rc_description "${arg_DESCRIPTION}")
  set(rc_icon ${templates}/yotsubane.ico)
  set(rc_manifest ${out}/${target}.manifest)
  if(arg_WINDOW)
    set(rc_dpi_awareness
"      <dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>
      <dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2</dpiAwareness>")
  else()
    set(rc_dpi_awareness "")
  endif()
  configure_file(${templates}/yotsubane.manifest.in ${rc_manifest} @ONLY)
  configure_file(${templates}/yotsubane.rc.in ${out}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${out}/${target}.rc)
  # windres reads the icon and the manifest; a change to either rebuilds it.
  set_source_files_properties(${out}/${target}.rc PROPERTIES
    OBJECT_DEPENDS "${rc_icon};${rc_manifest}")
  if(MINGW)
    target_link_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
  elseif(MSVC)
    # The manifest is ours; the linker's own would be a second one.
    target_link_options(${target} PRIVATE /MANIFEST:NO)
  endif()
endfunction()
