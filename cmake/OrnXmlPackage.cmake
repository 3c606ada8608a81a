# The installed package: the libraries, the headers (include/ holds exactly
# those), a CMake package (find_package(OrnXml)) and a pkg-config file
# (pkg-config ornxml). Every install rule of the project stands here.
include(CMakePackageConfigHelpers)

install(TARGETS OrnString64 OrnArray64 OrnLog64 OrnXml OrnCoreXml EXPORT OrnXmlTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The back-end module is loaded by the selector at run time, never linked.
install(TARGETS OrnLibXml LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ DESTINATION ${ORNXML_INCLUDE_INSTALL_DIR})
if(TARGET ornxml)
  install(TARGETS ornxml RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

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
