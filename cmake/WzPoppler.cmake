# poppler's private (internal) API is not stable between major releases; the
# PDF code is written against the 22.x line that Debian 12 ships
# (libpoppler-private-dev).  Checked once for every folder that uses it.
if(NOT TARGET PkgConfig::POPPLER)
  pkg_check_modules(POPPLER IMPORTED_TARGET GLOBAL poppler>=22.0)
  if(NOT POPPLER_FOUND)
    message(FATAL_ERROR "poppler 22.x with its private headers is required "
      "(Debian package libpoppler-private-dev); scripts/setup installs it.")
  endif()
  if(POPPLER_VERSION VERSION_GREATER_EQUAL 23.0)
    message(FATAL_ERROR "poppler ${POPPLER_VERSION} found; the PDF code is "
      "written for the poppler 22.x private API (Debian 12's libpoppler-private-dev).")
  endif()
  pkg_get_variable(WZ_POPPLER_DATA_DIR poppler-data poppler_datadir)
  if(NOT WZ_POPPLER_DATA_DIR)
    set(WZ_POPPLER_DATA_DIR /usr/share/poppler)
  endif()
endif()
