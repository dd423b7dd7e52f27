# Installation and the Debian package. The program finds its content relative to itself
# (share/wobbleway beside its bin folder) and carries its libraries' code itself, so an
# installed tree can be moved anywhere and keeps no path of this build.
include(GNUInstallDirs)

set(WOB_APP_ID org.wobbleway.Wobbleway)

install(TARGETS wobbleway RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

include(cmake/Catalogues.cmake)

install(DIRECTORY content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/wobbleway PATTERN "README.md" EXCLUDE)

install(FILES packaging/${WOB_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${WOB_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/icons/${WOB_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES packaging/icons/${WOB_APP_ID}-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${WOB_APP_ID}.png)
endforeach()

# A build tree runs like an installed one: its content is the source tree's, through a link.
if(NOT PROJECT_SOURCE_DIR STREQUAL PROJECT_BINARY_DIR)
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/content ${PROJECT_BINARY_DIR}/content SYMBOLIC)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wobbleway)
set(CPACK_PACKAGE_VENDOR "Wobbleway")
set(CPACK_PACKAGE_CONTACT "Wobbleway developers <wobbleway@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Casual 3D runner: steer a wobbly jelly blob down a winding road")
set(CPACK_PACKAGE_DESCRIPTION
    "Wobbleway's jelly blob runs on its own; the player steers it sideways past obstacles that knock its parts off, through gates and loose parts that put it back together, to a bonus stage of balloons at the finish.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The interface text is drawn with DejaVu, read from the system's font folder; the sound mixer
# is loaded when sound starts, so the library scan does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libsdl2-mixer-2.0-0")
include(CPack)
