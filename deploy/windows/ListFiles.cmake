# cmake -DSTAGE=folder -DHEAT=wixl-heat -DOUT=Files.wxs -P ListFiles.cmake:
# the folder's files as the installer's components. wixl-heat reads the
# names, one a line, on its input; they are given from inside the folder,
# as wixl resolves them (it runs there).
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${STAGE} ${STAGE}/*)
list(SORT files)
list(TRANSFORM files PREPEND "./")
string(REPLACE ";" "\n" listing "${files}")
file(WRITE ${OUT}.list "${listing}\n")
execute_process(COMMAND ${HEAT} --var var.SourceDir -p ./ --component-group Files
                        --directory-ref INSTALLDIR
                WORKING_DIRECTORY ${STAGE}
                INPUT_FILE ${OUT}.list OUTPUT_FILE ${OUT} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "wixl-heat could not list ${STAGE}")
endif()
