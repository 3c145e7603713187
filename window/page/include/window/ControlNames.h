// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class ClientArea;
class QLabel;

// What assistive tools (screen readers) read out for each control. A label
// is read by its caption; the controls without one get a name here, and the
// slot fields and the memo also a description of what they hold.
void NameForAssistiveTools(const ClientArea& area);

// A slot field's description, "Rendez-vous de 07:00 à 07:30"; with its text
// when the field is too narrow to show it whole, which its tooltip holds too.
QString SlotDescription(int slot, const QString& wholeText = {});

// The date in full as it is spoken, "dimanche 14 juillet 2024": the
// description of the red block, whose captions alone read "14", "Dimanche".
QString FullDateForSpeech(int year, int month, int day);

// The holiday line is read by its caption, and when it is empty as saying so.
void NameHolidayLine(QLabel& line);
