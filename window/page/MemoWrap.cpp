// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/MemoWrap.h"

#include "runtime/ErrorGuard.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace
{

// Qt breaks a line after each of these, whatever else is around.
bool EndsRun(QChar ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'\n' || ch == QChar::LineSeparator ||
           ch == QChar::ParagraphSeparator;
}

// Runs before the document is laid out again after the edit, so a long run
// is never laid out wrapped at word boundaries.
void FitToEdit(QPlainTextEdit* memo, int position, int removed, int added)
{
    QTextDocument* document = memo->document();
    if (memo->wordWrapMode() == QTextOption::WrapAnywhere) {
        if (removed > MemoWordWrapLongestRun && !HasLongUnbrokenRun(document->toRawText()))
            SetMemoWrapsAnywhere(memo, false);
        return;
    }
    // A run the edit made long holds an inserted character, or the two
    // characters either side of a removal: it reaches past the edit by at
    // most the run length on each side.
    const int reach = int(MemoWordWrapLongestRun) + 1;
    const int last = document->characterCount() - 1;
    const int from = std::clamp(position - reach, 0, last);
    const int to = std::clamp(position + added + reach, from, last);
    QTextCursor around(document);
    around.setPosition(from);
    around.setPosition(to, QTextCursor::KeepAnchor);
    if (HasLongUnbrokenRun(around.selectedText()))
        SetMemoWrapsAnywhere(memo, true);
}

} // namespace

bool HasLongUnbrokenRun(QStringView text)
{
    qsizetype run = 0;
    for (QChar ch : text) {
        if (EndsRun(ch))
            run = 0;
        else if (++run > MemoWordWrapLongestRun)
            return true;
    }
    return false;
}

void SetMemoWrapsAnywhere(QPlainTextEdit* memo, bool anywhere)
{
    const QTextOption::WrapMode mode =
        anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    // Every change of mode lays the whole text out again.
    if (memo->wordWrapMode() != mode)
        memo->setWordWrapMode(mode);
}

void FollowMemoEdits(QPlainTextEdit* memo)
{
    QObject::connect(memo->document(), &QTextDocument::contentsChange, memo,
                     [memo](int position, int removed, int added) {
                         RunGuarded([&] { FitToEdit(memo, position, removed, added); });
                     });
}
