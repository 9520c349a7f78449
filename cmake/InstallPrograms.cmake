# install_program_as(target name component): a program of the build tree
# installed under the product's own name (/usr/bin is shared with every
# other package; "host" is taken by the DNS tool). Installed as a target,
# so it is stripped and loses its build-tree paths like any other.
function(install_program_as target name component)
  if(WIN32)
    set(name ${name}.exe)
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
  install(CODE "file(RENAME
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>\"
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${name}\")"
    COMPONENT ${component})
endfunction()
