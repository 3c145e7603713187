// Qt's dialogs behind the box seam.
#include "Boxes.h"

// Answers each question at once as a cancelled box would: the default text comes back, or false.
QString QtBoxes::InputBox(const QString&, const QString&, const QString& defaultText) { return defaultText; }
bool QtBoxes::InputQuery(const QString&, const QString&, QString&) { return false; }
void QtBoxes::ShowMessage(const QString&) {}
// On false, askColour returns before it stores or shows a colour.
bool QtBoxes::ExecuteColorDialog(TColor&) { return false; }
void QtBoxes::ShowError(const QString&) {}
