// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/Commands.h"
#include "runtime/DiaryFolder.h"

#include <QString>
#include <optional>

// What the commands print: a line of their answer on the standard output,
// and a message on the error output, after the program's name.
void Line(const CliContext& context, const QString& text);
void Error(const CliContext& context, const QString& text);

// The diary at folder, opened; or nothing, with what went wrong on the error
// output ("dossier introuvable", a folder that cannot be opened).
std::optional<DiaryFolder> OpenExistingDiary(const QString& folder, const CliContext& context);
