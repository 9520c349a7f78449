# module_sources(out): the calling folder's *.cpp for the system being
# built. What the systems do differently lives in platform/, a file per
# system: *Posix.cpp for Linux, *Windows.cpp for Windows; every other file
# serves both.
function(module_sources out)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "Posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "Windows\\.cpp$")
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
