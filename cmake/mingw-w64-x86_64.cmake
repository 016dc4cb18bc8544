# Cross-builds for 64-bit Windows with Debian's mingw-w64 compilers (POSIX threads flavour).
# TARVO_WINDOWS_DEPS names the folder into which scripts/build-windows installed libffi,
# GoogleTest and the fmt headers for the target. Programs are linked fully statically, so
# that neither the C++ runtime nor the threads library is needed beside them; the tests run
# through wine64 where it is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TARVO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARVO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARVO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TARVO_MINGW}-windres)

set(TARVO_WINDOWS_DEPS "" CACHE PATH "Where libffi, GoogleTest and fmt for Windows are installed")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TARVO_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${TARVO_MINGW} ${TARVO_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads only the target's own .pc files.
set(ENV{PKG_CONFIG_LIBDIR} "${TARVO_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

find_program(TARVO_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(TARVO_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVO_WINE64})
endif()
