# The generated version header, OrnXmlVersion.h, in a folder of its own under
# the build tree; the engine's include folders carry it to every caller.
set(ORNXML_GENERATED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
configure_file(${CMAKE_CURRENT_LIST_DIR}/OrnXmlVersion.h.in
  ${ORNXML_GENERATED_INCLUDE_DIR}/OrnXmlVersion.h @ONLY)
