# The libraries beside Qt, as imported targets of one name on every system:
# SQLite::SQLite3, deps::sodium, deps::deflate, deps::xlsxwriter. On Linux
# they are Debian's packages (pkg-config); for Windows the cross-built ones
# of scripts/windows-toolchain.sh, found through CMAKE_FIND_ROOT_PATH, and
# linked statically so that the DLL needs only Qt's DLLs and MinGW's runtime.
find_package(SQLite3 REQUIRED)

if(WIN32)
  function(add_static_dependency target header library)
    find_path(${target}_INCLUDE ${header} REQUIRED)
    find_library(${target}_LIBRARY NAMES lib${library}.a REQUIRED)
    add_library(deps::${target} STATIC IMPORTED GLOBAL)
    set_target_properties(deps::${target} PROPERTIES
      IMPORTED_LOCATION ${${target}_LIBRARY}
      INTERFACE_INCLUDE_DIRECTORIES ${${target}_INCLUDE})
  endfunction()
  add_static_dependency(sodium sodium.h sodium)
  # libsodium's headers declare its functions dllimport unless told otherwise.
  set_property(TARGET deps::sodium PROPERTY INTERFACE_COMPILE_DEFINITIONS SODIUM_STATIC)
  add_static_dependency(deflate libdeflate.h deflate)
  add_static_dependency(zlib zlib.h z)
  add_static_dependency(xlsxwriter xlsxwriter.h xlsxwriter)
  set_property(TARGET deps::xlsxwriter PROPERTY INTERFACE_LINK_LIBRARIES deps::zlib)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET GLOBAL libsodium)
  pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET GLOBAL libdeflate)
  pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET GLOBAL xlsxwriter)
  add_library(deps::sodium ALIAS PkgConfig::SODIUM)
  add_library(deps::deflate ALIAS PkgConfig::LIBDEFLATE)
  add_library(deps::xlsxwriter ALIAS PkgConfig::XLSXWRITER)
endif()
