// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/Arguments.h"
#include "cli/Commands.h"

#include <QString>

// --imprimer: the sheet of the day, the week or the month of --du as a PDF,
// drawn by print/ from the pages of the folder, written in one step. A page
// that cannot be read writes nothing. Needs a QGuiApplication (the offscreen
// platform will do): quotidor-print makes it.
int PrintToPdf(const Arguments& arguments, const QString& folder, const CliContext& context);
