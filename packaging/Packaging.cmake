# The Debian package, built by `cpack -G DEB` in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quotidor)
set(CPACK_PACKAGE_VENDOR "Quotidor")
set(CPACK_PACKAGE_CONTACT "Quotidor <maintainers@users.noreply.c-seed-af4ad1bc.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "agenda quotidien en forme de journal ouvert")
set(CPACK_PACKAGE_DESCRIPTION
    "Quotidor montre un jour à la fois, comme la page d'un agenda ouvert :\n\
la date, le jour férié, un bloc-notes et 26 cases de rendez-vous d'une\n\
demi-heure, de 07:00 à 19:30, avec des rappels. Les pages sont gardées\n\
dans de petits fichiers texte du dossier ~/Quotidor.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links come from dpkg-shlibdeps; what it loads at
# run time is named here: Qt's X11 platform plugin, and the fonts that stand in
# for Arial and Arial Narrow with the same metrics.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, sound-theme-freedesktop")
include(CPack)
