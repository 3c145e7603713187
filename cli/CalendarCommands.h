// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/Arguments.h"
#include "cli/Commands.h"

// --exporter and --importer: one iCalendar file out of the pages or into
// them (agenda/CalendarFile.h). folder is the diary's path, as the other
// commands find it.
int ExportCalendarFile(const Arguments& arguments, const QString& folder,
                       const CliContext& context);
// --lire-agenda: the shared agenda's vdir read as the window's start reads
// it (agenda/Agenda.h), its notices on the error output.
int ReadSharedAgenda(const Arguments& arguments, const QString& folder, const CliContext& context);
int ImportCalendarFile(const Arguments& arguments, const QString& folder,
                       const CliContext& context);

// The diary the window opens, as the launcher finds it: $QUOTIDOR_HOME, else
// ~/Quotidor. The folder of every command without --dossier.
QString WindowFolderPath(const CliContext& context);

// The days --ajouter or --importer changed in the diary at folder, exported
// to the shared agenda's vdir (QUOTIDOR_AGENDA, else the window's choice)
// before the command returns, by the window's rules (Agenda::daysChanged),
// its notices on the error output. Only for the diary the window opens: a
// copy named by --dossier never writes into the user's calendar. False when
// the agenda failed to read or write.
bool WriteThroughToAgenda(const QString& folder, const QList<Day>& days,
                          const QStringList& importedUids, const CliContext& context);
