# The resource folder. Resources.bundle/ of the source tree is copied into the
# build folder and Debian's poppler-data tree is added to its PDFCMap folder,
# the PDF core's data folder (the settings file "cmapfile" lives there too).
# wz_resources_beside(TARGET) puts a link to it beside a target's output file,
# where the program looks for it; tests get its path as WZ_RESOURCES_DIR
# through wz_test_resources(TARGET).
include(${CMAKE_CURRENT_LIST_DIR}/WzPoppler.cmake)

set(WZ_RESOURCES_SOURCE_DIR "${CMAKE_SOURCE_DIR}/Resources.bundle")
set(WZ_RESOURCES_DIR "${CMAKE_BINARY_DIR}/Resources.bundle" CACHE INTERNAL "Assembled resource folder")
set(wz_cmap_dir "${WZ_RESOURCES_DIR}/WzPDFParser.bundle/PDFCMap")
file(GLOB_RECURSE wz_resource_files CONFIGURE_DEPENDS "${WZ_RESOURCES_SOURCE_DIR}/*")
set(wz_resources_stamp "${CMAKE_BINARY_DIR}/Resources.bundle.stamp")
set(wz_copy_data)
foreach(sub cMap cidToUnicode nameToUnicode unicodeMap)
  if(EXISTS "${WZ_POPPLER_DATA_DIR}/${sub}")
    list(APPEND wz_copy_data COMMAND ${CMAKE_COMMAND} -E copy_directory
         "${WZ_POPPLER_DATA_DIR}/${sub}" "${wz_cmap_dir}/${sub}")
  endif()
endforeach()
add_custom_command(OUTPUT "${wz_resources_stamp}"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${WZ_RESOURCES_SOURCE_DIR}" "${WZ_RESOURCES_DIR}"
  ${wz_copy_data}
  COMMAND ${CMAKE_COMMAND} -E touch "${wz_resources_stamp}"
  DEPENDS ${wz_resource_files}
  COMMENT "Assembling Resources.bundle")
add_custom_target(wz_resources ALL DEPENDS "${wz_resources_stamp}")

function(wz_resources_beside target)
  add_dependencies(${target} wz_resources)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E create_symlink "${WZ_RESOURCES_DIR}"
            "$<TARGET_FILE_DIR:${target}>/Resources.bundle")
endfunction()

function(wz_test_resources target)
  add_dependencies(${target} wz_resources)
  target_compile_definitions(${target} PRIVATE WZ_RESOURCES_DIR="${WZ_RESOURCES_DIR}")
endfunction()
