// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/SearchCommand.h"

#include "runtime/ErrorGuard.h"
#include "search/DiaryIndex.h"
#include "search/SearchHit.h"
#include "storage/DayFiles.h"
#include "storage/FolderScan.h"
#include "window/DayPage.h"
#include "window/DiskWatch.h"
#include "window/MainMenu.h"
#include "window/SearchWindow.h"
#include "window/SlotColumn.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QWidget>
#include <algorithm>
#include <utility>

SearchCommand::SearchCommand(DiaryIndex& index, QWidget& window, DayPage& page, SlotColumn& column,
                             DiskWatch& watch, MainMenu& menu, std::function<void(Day)> showDay,
                             std::function<void()> saveShown)
    : QObject(&window), m_index(index), m_window(window), m_page(page), m_slots(column),
      m_showDay(std::move(showDay)), m_saveShown(std::move(saveShown))
{
    const auto pageSaved = [&index](Day day) { RunGuarded([&] { index.pageSaved(day); }); };
    connect(&page, &DayPage::saved, &index, pageSaved);
    // Pages that others add, change or remove are read again one by one as
    // the watch names them; the folder's one reading (at the start, and
    // when changes may have gone unseen) tells the index every page file,
    // so that it never lists the folder itself.
    connect(&watch, &DiskWatch::pageFileChanged, &index, pageSaved);
    connect(&watch, &DiskWatch::folderRead, &index,
            [&index](const FolderScan& scan) { index.folderRead(scan.pageFiles); });
    connect(&menu, &MainMenu::searchAsked, this, guarded([this] { search(); }));
    menu.searchItem().setEnabled(true);
}

void SearchCommand::search()
{
    // Made at the first search, so that the start builds no widget of it.
    if (!m_search) {
        m_search = new SearchWindow(m_index, &m_window);
        connect(m_search, &SearchWindow::lineChosen, this,
                [this](const SearchHit& hit) { RunGuarded([this, &hit] { showFoundLine(hit); }); });
    }
    // A save that fails is told, and the search opens all the same.
    RunGuarded([this] { m_saveShown(); });
    m_search->present();
}

void SearchCommand::showFoundLine(const SearchHit& hit)
{
    m_showDay(hit.day);
    m_window.raise();
    m_window.activateWindow();
    // The page may have changed since the index read it: the cursor goes as
    // near the words as the page now allows.
    const int column = hit.marks.isEmpty() ? 0 : static_cast<int>(hit.marks.first().start);
    if (hit.slot >= 1 && hit.slot <= kSlotCount) {
        QLineEdit* field = m_slots.slotEdit(hit.slot);
        field->setFocus(Qt::OtherFocusReason);
        field->setCursorPosition(column);
        return;
    }
    QPlainTextEdit* memo = m_page.memo();
    memo->setFocus(Qt::OtherFocusReason);
    const QTextBlock line = memo->document()->findBlockByNumber(hit.memoLine);
    if (!line.isValid())
        return;
    QTextCursor cursor(line);
    cursor.setPosition(line.position() + std::min(column, line.length() - 1));
    memo->setTextCursor(cursor);
    memo->ensureCursorVisible();
}
