# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, built by `cpack -G DEB` in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quotidor)
set(CPACK_PACKAGE_VENDOR "Quotidor")
# The project has no public home yet: the contact is a neutral address of the
# project's own that reaches nobody outside this machine (.localhost), to be
# replaced by the real one when there is one.
set(CPACK_PACKAGE_CONTACT "Quotidor <quotidor@quotidor.localhost>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quotidor.localhost/")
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
# run time is named here: Qt's X11 platform plugin, the fonts that stand in
# for Arial and Arial Narrow with the same metrics, and Qt's French texts (its
# own buttons and the colour dialog would speak English without them), the
# sound library of the reminders and SQLite for the search index (3.33 or
# later, for sqlite_schema; the program checks the version it loads as well).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-liberation, qt6-translations-l10n, libcanberra0, libsqlite3-0 (>= 3.33)")
# Qt's Wayland plugin: on a Wayland desktop the window is then a Wayland
# window of its own (sharp at any scale, second starts brought to the front
# with the launcher's activation token) rather than one through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "sound-theme-freedesktop, qt6-wayland")
include(CPack)
