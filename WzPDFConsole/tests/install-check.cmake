# Installs the build tree into PREFIX and checks that the program sits in
# bin/ with the resource folder beside it and starts from there.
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
file(REMOVE_RECURSE "${PREFIX}")
