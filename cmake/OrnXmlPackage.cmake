# The installed package: a CMake package (find_package(OrnXml)) and a
# pkg-config file (pkg-config ornxml).
include(CMakePackageConfigHelpers)

set(ORNXML_CMAKE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/OrnXml)
install(EXPORT OrnXmlTargets NAMESPACE OrnXml:: DESTINATION ${ORNXML_CMAKE_INSTALL_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/OrnXmlConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/OrnXmlConfig.cmake INSTALL_DESTINATION ${ORNXML_CMAKE_INSTALL_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/OrnXmlConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/OrnXmlConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/OrnXmlConfigVersion.cmake DESTINATION ${ORNXML_CMAKE_INSTALL_DIR})

configure_file(${CMAKE_CURRENT_LIST_DIR}/ornxml.pc.in ${CMAKE_CURRENT_BINARY_DIR}/ornxml.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ornxml.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
