// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/SearchHit.h"

#include <QDialog>
#include <QList>
#include <QString>

class DiaryIndex;
class QLabel;
class QLineEdit;
class QTreeView;

// The "Rechercher" window: a field, the lines of the pages that hold all the
// words typed (latest day first, the words in bold), and while the index
// catches up with the folder, how far it has come. It stays open beside the
// diary; Enter or a double click on a line tells which one was chosen.
class SearchWindow : public QDialog
{
    Q_OBJECT
public:
    SearchWindow(DiaryIndex& index, QWidget* diary);
    ~SearchWindow() override;

    // Shows the window (beside the diary the first time), the field ready
    // for typing, and asks the words again.
    void present();

signals:
    void lineChosen(const SearchHit& hit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ask();
    void showHits(const QString& words, const QList<SearchHit>& hits);
    void showProgress(int done, int total);
    void chooseCurrent();
    void placeBesideDiary();

    DiaryIndex& m_index;
    QLineEdit* m_field = nullptr;
    QLabel* m_progress = nullptr;
    class Results;
    QTreeView* m_results = nullptr;
    Results* m_model = nullptr;
    QLabel* m_status = nullptr;
    bool m_placed = false;
};
