# Installation (`cmake --install`) and the Debian package (`make deb`, CPack):
# the desktop program and the browser host, the desktop entry, the AppStream
# metainfo and the icon in the hicolor theme, rendered from the logo's SVG.
include(GNUInstallDirs)

set(TWE_APP_ID app.tarnwick.editor)
set(TWE_PACKAGING ${CMAKE_SOURCE_DIR}/packaging/linux)
set(TWE_LOGO ${CMAKE_SOURCE_DIR}/ui/assets/logo.svg)
set(TWE_ICON_SIZES 16 24 32 48 64 128 256 512)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_files)
foreach(size ${TWE_ICON_SIZES})
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}/${TWE_APP_ID}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --format png --output ${icon}
      ${TWE_LOGO}
    DEPENDS ${TWE_LOGO}
    COMMENT "Rendering the ${size} px icon")
  list(APPEND icon_files ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(twe_icons ALL DEPENDS ${icon_files})

install(TARGETS tarnwick-editor tarnwick-serve RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TWE_LOGO} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${TWE_APP_ID}.svg)
install(FILES ${TWE_PACKAGING}/${TWE_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TWE_PACKAGING}/${TWE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnwick-editor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "TarnwickEditor developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Local-first Markdown notebook editor")
# The summary above is the first line; CPack indents these.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Notes live as plain folders and files on the disk: notebooks are folders,
each note is a folder with its Markdown text, images and a short history of
earlier versions. The package holds the desktop program (tarnwick-editor) and
the same editor served to a browser on the local machine only
(tarnwick-serve).")
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The shared libraries come from dpkg-shlibdeps; the interface's Chinese text
# needs a CJK font, which no library names.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-noto-cjk)
include(CPack)
