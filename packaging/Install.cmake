# Installation as a desktop program: the binary, its desktop entry, the icons
# in the hicolor theme, the AppStream metainfo and the package's documents;
# and the Debian package made of exactly that (`cmake --build build --target
# package`). The version is the project's; the package's own revision is
# CPACK_DEBIAN_PACKAGE_RELEASE.
include(GNUInstallDirs)
set(PIKOLOR_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/pikolor)

install(TARGETS pikolor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/org.example.Pikolor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/org.example.Pikolor.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/pikolor.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
install(FILES packaging/pikolor-64.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps
  RENAME pikolor.png)
install(FILES packaging/copyright DESTINATION ${PIKOLOR_DOCDIR})
# The lintian warnings the package keeps, each with its reason.
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME pikolor)

# Debian keeps changelogs and manual pages compressed, without a time stamp
# in the gzip header so that the same sources give the same package.
set(PIKOLOR_GZIPPED)
foreach(doc changelog.Debian pikolor.1)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${doc}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/packaging/${doc} > ${CMAKE_BINARY_DIR}/packaging/${doc}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${doc}
    VERBATIM)
  list(APPEND PIKOLOR_GZIPPED ${CMAKE_BINARY_DIR}/packaging/${doc}.gz)
endforeach()
add_custom_target(pikolor_docs ALL DEPENDS ${PIKOLOR_GZIPPED})
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz DESTINATION ${PIKOLOR_DOCDIR})
install(FILES ${CMAKE_BINARY_DIR}/packaging/pikolor.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pikolor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "The Pikolor developers <pikolor@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.example.org/pikolor/")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from the binary itself; the font does not, since Qt
# finds it through fontconfig at run time: the window is laid out in pixels
# for DejaVu Sans.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
# Loaded at run time when there: Qt's Wayland platform (without it Qt runs
# through XWayland) and Qt's own translations (without them Qt's dialogs
# speak English).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small raster paint program with a Czech interface")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Pikolor draws on one bitmap picture with a pencil, straight lines, ellipse
and rectangle outlines, a flood fill and an eraser. It copies areas to the
clipboard, pastes pictures from it, undoes up to 999 steps, and opens and
saves BMP, PNG, JPEG, WebP and GIF files. Its user interface is in Czech.

Malý kreslicí program s českým rozhraním. Pikolor kreslí do jednoho
obrázku tužkou, úsečkami, obrysy elips a obdélníků, výplní a gumou.
Kopíruje oblasti do schránky, vkládá z ní obrázky, vrací až 999 kroků
a otevírá a ukládá soubory BMP, PNG, JPEG, WebP a GIF.")
set(CPACK_STRIP_FILES ON)
# Whatever the umask of the machine that builds it, the package's folders
# are the usual rwxr-xr-x.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
