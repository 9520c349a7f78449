# cmake -DSTAGE=folder -DSTRIP=strip -P StripFolder.cmake: every DLL and
# program of the folder without its symbols (a tenth of the size).
file(GLOB_RECURSE binaries ${STAGE}/*.dll ${STAGE}/*.exe)
foreach(binary IN LISTS binaries)
  execute_process(COMMAND ${STRIP} --strip-unneeded ${binary} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Could not strip ${binary}")
  endif()
endforeach()
