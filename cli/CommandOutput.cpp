// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandOutput.h"

#include <QFileInfo>

// Text goes out as UTF-8 through the context's callbacks, and a diary that can't be opened is
// reported here, so callers only test the result.
void Line(const CliContext& context, const QString& text)
{
    context.writeOut((text + u'\n').toUtf8());
}

void Error(const CliContext& context, const QString& text)
{
    context.writeErr((QStringLiteral("quotidor : ") + text + u'\n').toUtf8());
}

std::optional<DiaryFolder> OpenExistingDiary(const QString& folder, const CliContext& context)
{
    if (!QFileInfo(folder).isDir()) {
        Error(context, QStringLiteral("dossier introuvable : %1").arg(folder));
        return std::nullopt;
    }
    DiaryFolder diary = DiaryFolder::open(folder);
    // An existing folder may still refuse to open; the negative descriptor tells.
    if (diary.fd() < 0) {
        Error(context, QStringLiteral("le dossier %1 ne peut pas être ouvert").arg(folder));
        return std::nullopt;
    }
    return diary;
}
