# What a Windows build takes from TARVO_WINDOWS_DEPS (see scripts/build-windows) instead of
# the system's packages, and what it leaves out: the Qt programs, which need a Qt for Windows.
if(NOT TARVO_WINDOWS_DEPS)
  message(FATAL_ERROR "A Windows build needs TARVO_WINDOWS_DEPS (scripts/build-windows sets it)")
endif()
set(TARVO_GUI OFF CACHE BOOL "" FORCE)
# fmt is used header-only; its headers are the same for every target.
add_library(fmt::fmt-header-only INTERFACE IMPORTED)
target_include_directories(fmt::fmt-header-only INTERFACE ${TARVO_WINDOWS_DEPS}/include)
target_compile_definitions(fmt::fmt-header-only INTERFACE FMT_HEADER_ONLY=1)
# The wide-character API throughout; windows.h without its min and max macros.
add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
