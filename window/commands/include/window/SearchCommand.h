// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"

#include <QObject>
#include <functional>

class DayPage;
class DiaryIndex;
class DiskWatch;
class MainMenu;
class SearchWindow;
class SlotColumn;
class QWidget;
struct SearchHit;

// "Rechercher" (Ctrl+F) over the index: the index hears of every page saved
// here and of every page file the folder's watch sees change; the search
// window is made at the first search; the line chosen is shown on its day
// with the cursor at the words.
class SearchCommand : public QObject
{
    Q_OBJECT
public:
    // showDay is the window's one change of day; saveShown saves the page
    // shown, so that what it shows is found.
    SearchCommand(DiaryIndex& index, QWidget& window, DayPage& page, SlotColumn& column,
                  DiskWatch& watch, MainMenu& menu, std::function<void(Day)> showDay,
                  std::function<void()> saveShown);

    // The page shown is saved and the search window opens.
    void search();
    // The day of a line found, with the cursor at the words in the slot or
    // the line of notes.
    void showFoundLine(const SearchHit& hit);

private:
    DiaryIndex& m_index;
    QWidget& m_window;
    DayPage& m_page;
    SlotColumn& m_slots;
    std::function<void(Day)> m_showDay;
    std::function<void()> m_saveShown;
    SearchWindow* m_search = nullptr;
};
