// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/Arguments.h"
#include "cli/Commands.h"

// --exporter and --importer: one iCalendar file out of the pages or into
// them (agenda/CalendarFile.h). folder is the diary's path, as the other
// commands find it.
int ExportCalendarFile(const Arguments& arguments, const QString& folder,
                       const CliContext& context);
int ImportCalendarFile(const Arguments& arguments, const QString& folder,
                       const CliContext& context);
