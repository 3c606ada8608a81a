# Debian packages of the installed components (cpack -G DEB, or
# cpack --preset default): libornxml1 with the runtime libraries, libornxml-dev
# with what a caller builds against, and ornxml with the tool.
set(CPACK_PACKAGE_NAME ornxml)
set(CPACK_PACKAGE_VENDOR "The OrnXml developers")
set(CPACK_PACKAGE_CONTACT "The OrnXml developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL runtime development tool)

set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
  "Wide-character XML document access over libxml2 (shared libraries)\n"
  "The document engine libOrnXml, the back-end selector libOrnCoreXml with its\n"
  "libxml2 back-end module (and the pugixml one for type 0, where built), and the trace log, string and pointer array libraries.")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
  "Wide-character XML document access over libxml2 (development files)\n"
  "Headers, link names, the CMake package (find_package(OrnXml)) and the\n"
  "pkg-config file (pkg-config ornxml).")
set(CPACK_COMPONENT_TOOL_DESCRIPTION
  "Read, change, list, validate and stream XML documents from a shell\n"
  "The ornxml command-line tool over the OrnXml library.")
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
set(CPACK_COMPONENT_TOOL_DEPENDS runtime)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libornxml${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libornxml-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libxml2-dev")
set(CPACK_DEBIAN_TOOL_PACKAGE_NAME ornxml)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION text)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_GENERATE_SHLIBS ON)
# Library dependencies come from dpkg-shlibdeps; it reads our own libraries'
# names from the build tree, since each package is staged on its own.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS)
foreach(library IN LISTS ORNXML_SHARED_LIBRARIES)
  get_target_property(directory ${library} BINARY_DIR)
  list(APPEND CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${directory})
endforeach()
list(REMOVE_DUPLICATES CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS)

include(CPack)
