# Everything that is installed, in one place: the libraries with their
# versioned names, the headers, the CMake package (find_package(OrnXml)), the
# pkg-config file (pkg-config ornxml), the tool with its manual page and bash
# completion, and the Debian packages that cpack makes of them.
include(CMakePackageConfigHelpers)

# The exported headers; a new public header is added here.
set(ORNXML_PUBLIC_HEADERS
  ${PROJECT_SOURCE_DIR}/include/OrnXml.h
  ${PROJECT_SOURCE_DIR}/include/OrnXmlLists.h
  ${PROJECT_SOURCE_DIR}/include/OrnXmlSAXHandler.h
  ${PROJECT_SOURCE_DIR}/include/OrnSaxParser.h
  ${PROJECT_SOURCE_DIR}/include/OrnCoreXml.h
  ${PROJECT_SOURCE_DIR}/include/OrnXmlSAXDefaultHandler.h
  ${PROJECT_SOURCE_DIR}/include/ornxml.hpp
  ${PROJECT_SOURCE_DIR}/include/ornxml_document.hpp
  ${PROJECT_SOURCE_DIR}/include/ornxml_element.hpp
  ${PROJECT_SOURCE_DIR}/include/ornxml_errors.hpp
  ${PROJECT_SOURCE_DIR}/include/ornxml_node.hpp
  ${PROJECT_SOURCE_DIR}/include/ornxml_optional.hpp
  ${PROJECT_SOURCE_DIR}/include/ornxml_options.hpp
  ${PROJECT_SOURCE_DIR}/include/ornxml_reader.hpp
  ${PROJECT_SOURCE_DIR}/include/ornxml_streaming.hpp
  ${PROJECT_SOURCE_DIR}/include/ornxml_text.hpp
  ${PROJECT_SOURCE_DIR}/include/ornxml_xpath.hpp
  ${PROJECT_SOURCE_DIR}/include/OrnString.h
  ${PROJECT_SOURCE_DIR}/include/OrnPtrArray.h
  ${PROJECT_SOURCE_DIR}/include/OrnLog.h
  ${PROJECT_SOURCE_DIR}/include/OrnTypes.h
  ${ORNXML_GENERATED_INCLUDE_DIR}/OrnXmlVersion.h)

# The shared libraries callers link: SONAME libX.so.MAJOR, file libX.so.MAJOR.MINOR.PATCH.
# The back-end modules libOrnLibXml.so and libOrnMsXml.so are not among them: the selector loads it
# at run time by those unversioned names, as plug-in modules are shipped.
set(ORNXML_SHARED_LIBRARIES OrnXml OrnCoreXml OrnString64 OrnArray64 OrnLog64)
set_target_properties(${ORNXML_SHARED_LIBRARIES} PROPERTIES
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})

# Components: runtime (libraries and module), development (headers, link
# names, CMake and pkg-config files), tool (ornxml, its manual page and completion).
install(TARGETS ${ORNXML_SHARED_LIBRARIES} EXPORT OrnXmlTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development)
install(TARGETS OrnLibXml LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime)
if(TARGET OrnMsXml)
  install(TARGETS OrnMsXml LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime)
endif()
install(FILES ${ORNXML_PUBLIC_HEADERS} DESTINATION ${ORNXML_INCLUDE_INSTALL_DIR} COMPONENT development)

set(ORNXML_CMAKE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/OrnXml)
install(EXPORT OrnXmlTargets NAMESPACE OrnXml:: DESTINATION ${ORNXML_CMAKE_INSTALL_DIR}
  COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/OrnXmlConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/OrnXmlConfig.cmake INSTALL_DESTINATION ${ORNXML_CMAKE_INSTALL_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/OrnXmlConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/OrnXmlConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/OrnXmlConfigVersion.cmake
  DESTINATION ${ORNXML_CMAKE_INSTALL_DIR} COMPONENT development)

configure_file(${CMAKE_CURRENT_LIST_DIR}/ornxml.pc.in ${CMAKE_CURRENT_BINARY_DIR}/ornxml.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ornxml.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

if(TARGET ornxml)
  set_target_properties(ornxml PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  install(TARGETS ornxml RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/ornxml.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tool)
  install(FILES ${PROJECT_SOURCE_DIR}/tools/completion/ornxml.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ornxml COMPONENT tool)
endif()

if(PROJECT_IS_TOP_LEVEL)
  include(${CMAKE_CURRENT_LIST_DIR}/OrnXmlDebian.cmake)
endif()
