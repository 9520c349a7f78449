# Cross-compiling for 32-bit Windows with Debian's MinGW-w64, in its posix
# threads variant: the win32 variant's libstdc++ has no std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)
set(CMAKE_ASM_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_AR ${MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${MINGW_TRIPLET}-ranlib CACHE FILEPATH "")
set(CMAKE_STRIP ${MINGW_TRIPLET}-strip CACHE FILEPATH "")
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
# Libraries and headers from the target's folders (and the prefixes given),
# programs from the build machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The prefixes that scripts/windows-toolchain.sh built (Qt and the other
# libraries), ':'-separated in the environment: this file is read again for
# every compile check, and the environment reaches them all.
# Kept in the cache, so that a later run of CMake (a changed CMakeLists.txt)
# finds them without the environment.
if(NOT DEFINED ENV{MODULE_WINDOWS_PREFIXES} AND DEFINED MODULE_WINDOWS_PREFIXES)
  set(ENV{MODULE_WINDOWS_PREFIXES} "${MODULE_WINDOWS_PREFIXES}")
endif()
if(DEFINED ENV{MODULE_WINDOWS_PREFIXES})
  set(MODULE_WINDOWS_PREFIXES "$ENV{MODULE_WINDOWS_PREFIXES}" CACHE STRING
    "The prefixes of Qt and the libraries for Windows, ':'-separated" FORCE)
  string(REPLACE ":" ";" module_windows_prefixes "$ENV{MODULE_WINDOWS_PREFIXES}")
  list(APPEND CMAKE_FIND_ROOT_PATH ${module_windows_prefixes})
endif()
