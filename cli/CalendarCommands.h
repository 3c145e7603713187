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
