# Installation and the Debian package (scripts/package.sh; packaging/README.md says how to install it).
# The program, the web catalogue (lbsys-opac) and the read-me files go to lib/lbsys (the program
# opens readme.txt beside itself), one small launcher under both names to bin, the desktop entry
# to the Office menu with the program's icon.
include(GNUInstallDirs)
# A program running from a folder .../lib/lbsys is an installed one: it keeps its data in the
# user's own data folder (core/TConfiger.cpp).

install(TARGETS lbsys RUNTIME DESTINATION lib/lbsys)
install(FILES ui/resources/readme.txt ui/resources/whatsnew.txt DESTINATION lib/lbsys)
install(PROGRAMS packaging/lbsys.sh DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME lbsys)
install(FILES packaging/lbsys.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ui/resources/icons/book.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME lbsys.svg)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The readers' web catalogue beside the program, with its systemd unit; the package enables no
# unit, so the service stays off until the administrator enables it.
install(TARGETS lbsys-opac RUNTIME DESTINATION lib/lbsys)
install(PROGRAMS packaging/lbsys.sh DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME lbsys-opac)
install(FILES packaging/lbsys-opac.service DESTINATION lib/systemd/system)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lbsys)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "澄谷软件")
set(CPACK_PACKAGE_CONTACT "澄谷软件 <support@chenggu.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "澄谷图书管理系统 - library management for small libraries")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The build keeps its debug symbols (RelWithDebInfo, 30 times the program's size); the package
# installs the program stripped.
set(CPACK_STRIP_FILES ON)
# Libraries the program links come from dpkg-shlibdeps; what it loads at run time is named here:
# the SQL drivers, Qt's Chinese texts, a CJK font, the server's dump tools for backups, and the
# multimedia elements the camera window's capture runs on.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, qt6-translations-l10n, fonts-noto-cjk, postgresql-client, qt6-qpa-plugins, libqt6svg6, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
include(CPack)
