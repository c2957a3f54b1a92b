# Installs the build tree into PREFIX and checks that the program sits in
# bin/ with the resource folder beside it, starts from there, and converts
# the sample PDF whatever the current folder: a bare input name from the
# folder that holds it, and a full path from the root folder.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()
foreach(item bin/WzPDFConverter
             bin/Resources.bundle/WzPDFParser.bundle/PDFCMap/cmapfile
             bin/Resources.bundle/WzPDFParser.bundle/PDFCMap/cMap)
  if(NOT EXISTS "${PREFIX}/${item}")
    message(FATAL_ERROR "not installed: ${item}")
  endif()
endforeach()
if(IS_SYMLINK "${PREFIX}/bin/Resources.bundle")
  message(FATAL_ERROR "the installed resource folder is a link into the build tree")
endif()
execute_process(COMMAND "${PREFIX}/bin/WzPDFConverter" -h
                RESULT_VARIABLE status OUTPUT_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out MATCHES "The app exe folder: ${PREFIX}/bin\n")
  message(FATAL_ERROR "the installed program did not start from bin/: ${status}\n${out}")
endif()
set(work "${PREFIX}/elsewhere")
file(MAKE_DIRECTORY "${work}")
file(COPY "${SOURCE_DIR}/samples/sample.pdf" DESTINATION "${work}")
foreach(run "${work}|sample.pdf|docx" "${work}|sample.pdf|txt" "/|${work}/sample.pdf|docx")
  string(REPLACE "|" ";" run "${run}")
  list(GET run 0 folder)
  list(GET run 1 input)
  list(GET run 2 format)
  file(REMOVE "${work}/sample.${format}")
  execute_process(COMMAND "${PREFIX}/bin/WzPDFConverter" -a PDF2Files -i "${input}" -f ${format}
                  WORKING_DIRECTORY "${folder}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0 OR NOT EXISTS "${work}/sample.${format}")
    message(FATAL_ERROR "the installed program did not convert ${input} to ${format} from ${folder}: ${status}\n${out}")
  endif()
endforeach()
execute_process(COMMAND "${DOCX_VALIDATE}" "${work}/sample.docx" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed program's package did not pass the checker: ${status}\n${out}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
