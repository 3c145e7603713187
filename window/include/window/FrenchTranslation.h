#pragma once

class QCoreApplication;

// Loads Qt's own French translation into the application, so that the boxes
// read "OK" and "Annuler" whatever the language of the system. Returns false,
// and leaves the English texts, when the translation is not installed.
bool InstallFrenchTranslation(QCoreApplication& app);
