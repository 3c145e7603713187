// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/DayPage.h"

#include "runtime/Clock.h"
#include "runtime/ErrorGuard.h"
#include "runtime/Errors.h"
#include "runtime/LocaleFormats.h"
#include "storage/DayFiles.h"
#include "storage/PageFileNames.h"
#include "window/MemoWrap.h"
#include "window/SlotColumn.h"
#include "window/StorableText.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <utility>

namespace
{

QString PageName(Day day)
{
    return QStringLiteral("La page du %1").arg(DateToStr(day));
}

} // namespace

DayPage::DayPage(QPlainTextEdit& memo, SlotColumn& slotColumn, QObject* parent)
    : QObject(parent), m_memo(memo), m_slots(slotColumn)
{
    // The notes first, then the slots from the top.
    QWidget::setTabOrder(&m_memo, m_slots.slotEdit(1));
    for (int slot = 1; slot < kSlotCount; ++slot)
        QWidget::setTabOrder(m_slots.slotEdit(slot), m_slots.slotEdit(slot + 1));
    connect(&m_slots, &SlotColumn::edited, this, guarded([this] {
        m_slotsChanged = true;
        dropErased();
    }));
    connect(&m_slots, &SlotColumn::unstorableLeftOut, this, &DayPage::unstorableLeftOut);
    m_memoText = memoText();
    connect(&m_memo, &QPlainTextEdit::textChanged, this, guarded([this] { memoTextChanged(); }));
    FollowMemoEdits(&m_memo);
}

void DayPage::save(Day day)
{
    // Its names are another day's files: nothing to write, nothing saved.
    if (!HasPageFiles(day))
        return;
    QStringList failures;
    if (!m_slotsUnread)
        saveHalf(day, PageHalf::Slots, failures);
    if (!m_memoUnread)
        saveHalf(day, PageHalf::Memo, failures);

    emit saved(day);

    // A failed half keeps its flag, so the next save tries it again; the
    // error leaves the caller, so a day change stops with the page on screen.
    if (!failures.isEmpty()) {
        throw EInOutError(
            QStringLiteral("%1 n'a pas pu être enregistrée ; elle reste affichée.\n%2")
                .arg(PageName(day), failures.join(u'\n')));
    }
}

// The message of a failure is added to failures instead of stopping the
// save, so the other half is still saved.
void DayPage::saveHalf(Day day, PageHalf half, QStringList& failures)
{
    const bool slotHalf = half == PageHalf::Slots;
    PageHalfSeen& seen = slotHalf ? m_slotsSeen : m_memoSeen;
    bool& changed = slotHalf ? m_slotsChanged : m_memoChanged;
    bool& erased = slotHalf ? m_slotsErased : m_memoErased;
    PageHalfSave outcome = m_store.save(day, half, textsOf(half), changed, seen,
                                        erased ? EmptiedFile::ToTrash : EmptiedFile::Delete);
    if (!outcome.keptCopy.isEmpty())
        emit otherVersionKept(day, outcome.keptCopy);
    if (outcome.merge)
        showMerged(day, half, std::move(*outcome.merge));
    switch (outcome.result) {
    case PageHalfSave::Result::Nothing:
        break;
    case PageHalfSave::Result::Written:
        seen = std::move(outcome.seen);
        changed = false;
        erased = false;
        break;
    case PageHalfSave::Result::Deleted:
        // Still changed: the emptied half is what the user left.
        seen = std::move(outcome.seen);
        erased = false;
        break;
    case PageHalfSave::Result::Kept:
        // The file is the page again, or the next save would delete it.
        emit erasedFilesKept(day, outcome.failure);
        showLoaded(half, m_store.load(day, half), failures);
        break;
    case PageHalfSave::Result::Reloaded:
        showLoaded(half, std::move(outcome.reload), failures);
        break;
    case PageHalfSave::Result::Failed:
        failures << outcome.failure;
        break;
    }
}

PageHalfTexts DayPage::textsOf(PageHalf half) const
{
    if (half == PageHalf::Memo)
        return {{}, {}, memoText()};
    return {m_slots.texts(), m_slotsSeen.texts.extraLines, {}};
}

void DayPage::load(Day day)
{
    if (!HasPageFiles(day)) {
        // Shown empty and closed to typing like a half that could not be
        // read, and no file is read: its names are another day's.
        m_slots.clear();
        setMemoText(QString());
        setSlotsUnread(true);
        setMemoUnread(true);
        m_slotsSeen = {};
        m_memoSeen = {};
        m_slotsChanged = false;
        m_memoChanged = false;
        m_memo.document()->clearUndoRedoStacks();
        emit pageWithoutFiles(day);
        return;
    }
    QStringList failures;

    // Each half is loaded on its own: a file that cannot be read leaves its
    // half empty and closed to typing, and the other half still loads.
    showLoaded(PageHalf::Slots, m_store.load(day, PageHalf::Slots), failures);
    showLoaded(PageHalf::Memo, m_store.load(day, PageHalf::Memo), failures);
    // The memo keeps its undo history when its text stays the same (an empty
    // memo over an empty one): an undo would bring the notes of the day
    // before into this page.
    m_memo.document()->clearUndoRedoStacks();

    if (!failures.isEmpty()) {
        throw EInOutError(QStringLiteral("%1 n'a pas pu être lue : elle n'est pas affichée, et "
                                         "rien ne sera enregistré à sa place tant qu'elle ne "
                                         "pourra pas être lue.\n%2")
                              .arg(PageName(day), failures.join(u'\n')));
    }
}

void DayPage::showLoaded(PageHalf half, PageHalfLoad load, QStringList& failures)
{
    dropErased();
    const bool slotHalf = half == PageHalf::Slots;
    (slotHalf ? m_slotsErased : m_memoErased) = false;
    switch (load.result) {
    case PageHalfLoad::Result::NoFile:
        if (slotHalf) {
            setSlotsUnread(false);
            m_slots.clear();
            m_slotsSeen = {};
        } else {
            setMemoUnread(false);
            setMemoText(QString());
            m_memoSeen = {};
        }
        break;
    case PageHalfLoad::Result::Read:
        // The flag is cleared once the fields hold the texts: their own
        // change set it.
        if (slotHalf) {
            setSlotsUnread(false);
            m_slots.setTexts(load.seen.texts.slotTexts);
            m_slotsChanged = false;
            m_slotsSeen = std::move(load.seen);
        } else {
            setMemoUnread(false);
            setMemoText(load.seen.texts.memo);
            m_memoChanged = false;
            m_memoSeen = std::move(load.seen);
        }
        break;
    case PageHalfLoad::Result::Unreadable:
        if (slotHalf) {
            m_slots.clear();
            m_slotsSeen.texts.extraLines.clear();
            setSlotsUnread(true);
        } else {
            setMemoText(QString());
            setMemoUnread(true);
        }
        failures << load.failure;
        break;
    }
}

bool DayPage::followDisk(Day day)
{
    if (!HasPageFiles(day))
        return false;
    bool editedChangedElsewhere = false;
    const auto follow = [&](PageHalf half) {
        const bool slotHalf = half == PageHalf::Slots;
        // A half whose file could not be read waits for the next load.
        if (slotHalf ? m_slotsUnread : m_memoUnread)
            return;
        PageHalfSeen& seen = slotHalf ? m_slotsSeen : m_memoSeen;
        const PageHalfChange change = m_store.changedSince(day, half, seen.stamp);
        switch (change.result) {
        case PageHalfChange::Result::Unchanged:
            break;
        case PageHalfChange::Result::SameBytes:
            seen.stamp = change.stamp;
            break;
        case PageHalfChange::Result::Changed:
            if (slotHalf ? m_slots.texts() == seen.texts.slotTexts
                         : memoText() == seen.texts.memo) {
                reloadHalf(day, half);
                break;
            }
            if (PageHalfMerge merged = m_store.merge(day, half, textsOf(half), seen);
                merged.result == PageHalfMerge::Result::Merged)
                showMerged(day, half, std::move(merged));
            else
                editedChangedElsewhere = true;
            break;
        }
    };
    follow(PageHalf::Slots);
    follow(PageHalf::Memo);
    return editedChangedElsewhere;
}

// A file that cannot be read now leaves its half closed to typing, and is
// left to the next load or save to report.
void DayPage::reloadHalf(Day day, PageHalf half)
{
    QStringList unreported;
    if (half == PageHalf::Slots) {
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        const int position = edit ? edit->cursorPosition() : 0;
        showLoaded(half, m_store.load(day, half), unreported);
        if (edit && unreported.isEmpty())
            edit->setCursorPosition(std::min<int>(position, int(edit->text().size())));
    } else {
        const int position = m_memo.textCursor().position();
        showLoaded(half, m_store.load(day, half), unreported);
        if (!unreported.isEmpty())
            return;
        QTextCursor cursor = m_memo.textCursor();
        cursor.setPosition(std::min(position, m_memo.document()->characterCount() - 1));
        m_memo.setTextCursor(cursor);
    }
}

void DayPage::showMerged(Day day, PageHalf half, PageHalfMerge merge)
{
    const bool changed = merge.differsFromFile();
    if (half == PageHalf::Slots) {
        // Only the fields the merge changes are set, so that the others keep
        // their undo; the one with the keyboard keeps its cursor where it
        // was (a merged text starts with the text typed here, but when only
        // a part was added here to a text changed elsewhere).
        auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QStringList joinedTimes;
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            QLineEdit* edit = m_slots.slotEdit(slot);
            const QString& text = merge.texts.slotTexts[slot - 1];
            if (edit->text() == text)
                continue;
            const int position = edit->cursorPosition();
            edit->setText(text);
            edit->setCursorPosition(edit == focused ? std::min<int>(position, int(text.size()))
                                                    : 0);
        }
        for (const int slot : merge.joinedSlots)
            joinedTimes << m_slots.timeLabel(slot + 1)->text();
        m_slotsSeen = std::move(merge.seen);
        m_slotsChanged = changed;
        if (!joinedTimes.isEmpty())
            emit slotsJoined(day, joinedTimes);
        return;
    }
    // Lines added at the end: put after the text here with a cursor of its
    // own, so that the user's cursor, selection and undo stay as they are.
    const QString here = memoText();
    const QString& merged = merge.texts.memo;
    if (merged != here) {
        if (merged.startsWith(here)) {
            if (HasLongUnbrokenRun(merged))
                SetMemoWrapsAnywhere(&m_memo, true);
            QTextCursor end(m_memo.document());
            end.movePosition(QTextCursor::End);
            end.insertText(merged.mid(here.size()));
        } else {
            setMemoText(merged);
        }
    }
    m_memoSeen = std::move(merge.seen);
    m_memoChanged = changed;
}

void DayPage::clear()
{
    // A page already empty keeps what an earlier "Effacer" took from it.
    if (!m_slots.anyFilled() && memoText().isEmpty())
        return;
    ErasedPage page{m_slots.texts(), memoText()};
    m_slots.clear();
    setMemoText(QString());
    // Set once the fields are empty: their own change does not drop it.
    m_erased = std::move(page);
    m_slotsErased = true;
    m_memoErased = true;
    emit restorableChanged(true);
}

void DayPage::restoreErased()
{
    if (!m_erased)
        return;
    // Taken out first: putting the texts back is no typing over the erase.
    const ErasedPage page = *std::exchange(m_erased, std::nullopt);
    m_slots.setTexts(page.slotTexts);
    setMemoText(page.memo);
    m_slotsChanged = true;
    m_memoChanged = true;
    m_slotsErased = false;
    m_memoErased = false;
    emit restorableChanged(false);
}

// Typing in the emptied page, or a load over it: what was erased no longer
// goes back, or it would wipe what came since.
void DayPage::dropErased()
{
    if (!m_erased)
        return;
    m_erased.reset();
    emit restorableChanged(false);
}

void DayPage::closeUntilLoaded()
{
    setSlotsUnread(true);
    setMemoUnread(true);
}

// QPlainTextEdit signals every edit of its document, formats included, and
// also a text set to the one it holds: only a real change of the text counts.
void DayPage::memoTextChanged()
{
    if (m_removingUnstorable)
        return; // the removal's own change notification
    {
        const QScopedValueRollback guard(m_removingUnstorable, true);
        if (const QString removed = removeUnstorableCharacters(&m_memo); !removed.isEmpty())
            emit unstorableLeftOut(removed);
    }
    QString text = memoText();
    if (text == m_memoText)
        return;
    m_memoText = std::move(text);
    m_memoChanged = true;
    dropErased();
}

QString DayPage::memoText() const
{
    return plainTextOf(&m_memo);
}

void DayPage::setMemoText(const QString& text)
{
    // A text with a long run is laid out wrapping anywhere (MemoWrap.h): the
    // mode is set before such a text comes in, and put back only once the
    // text that held one has gone.
    const bool longRun = HasLongUnbrokenRun(text);
    if (longRun)
        SetMemoWrapsAnywhere(&m_memo, true);
    if (memoText() != text)
        m_memo.setPlainText(text);
    if (!longRun)
        SetMemoWrapsAnywhere(&m_memo, false);
}

void DayPage::setSlotsUnread(bool unread)
{
    m_slotsUnread = unread;
    m_slots.setReadOnly(unread);
}

void DayPage::setMemoUnread(bool unread)
{
    m_memoUnread = unread;
    m_memo.setReadOnly(unread);
}
