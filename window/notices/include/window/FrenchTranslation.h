// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;

// Loads Qt's own French translation into the application, so that the boxes
// read "OK" and "Annuler" whatever the language of the system. Returns false,
// and leaves the English texts, when the translation is not installed.
bool InstallFrenchTranslation(QCoreApplication& app);

// The same, at the first moment Qt may show a text of its own: the first box
// or dialog (QtBoxes asks for it before each) or the first context menu of a
// text field (seen by an application filter before the field builds it). The
// first page shows none of Qt's texts, so the start does not read them.
void InstallFrenchTranslationOnFirstUse(QCoreApplication& app);
// Installs it now if that was asked for and has not happened yet.
void EnsureFrenchTranslation();
