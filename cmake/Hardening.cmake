# SPDX-License-Identifier: MIT
# The hardening Debian gives its packages (dpkg-buildflags with
# hardening=+all), for every build of the programs and so for the package
# cpack makes of it: checked libc calls, stack protector and stack clash
# protection, control-flow protection, a position-independent executable,
# and relocations resolved and made read-only at start.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

option(YOTSUBANE_HARDEN "Build hardened programs (_FORTIFY_SOURCE, stack protector, PIE, -z now)" ON)
if(NOT YOTSUBANE_HARDEN OR MSVC OR WIN32)
  return()
endif()

check_pie_supported(OUTPUT_VARIABLE yotsubane_pie_error LANGUAGES CXX)
if(CMAKE_CXX_LINK_PIE_SUPPORTED)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
else()
  message(WARNING "The programs are not position-independent: ${yotsubane_pie_error}")
endif()

# glibc checks calls only in optimised code and warns otherwise; a packager
# who sets its own level in CXXFLAGS keeps it.
if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
endif()
foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "yotsubane_cxx${flag}" result)
  check_cxx_compiler_flag(${flag} ${result})
  if(${result})
    add_compile_options(${flag})
  endif()
endforeach()
check_linker_flag(CXX "LINKER:-z,relro,-z,now" yotsubane_link_now)
if(yotsubane_link_now)
  add_link_options("LINKER:-z,relro,-z,now")
endif()
