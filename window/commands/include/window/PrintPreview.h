// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "print/DiaryPrint.h"
#include "runtime/Day.h"
#include "runtime/DiaryFolder.h"

#include <QObject>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

// "Imprimer…" (Ctrl+P): Qt's print preview of the day shown, its week or
// its month, chosen in the preview's tool bar, drawn by print/ from the
// pages on disk; the printers are the ones Qt's dialog offers (CUPS where
// it is installed, a PDF file always). The page shown is saved first, so
// that the sheet holds what was typed.
class PrintPreview : public QObject
{
    Q_OBJECT
public:
    // folder is the window's, followed as it is looked up again.
    PrintPreview(QWidget& window, const DiaryFolder& folder, std::function<Day()> shownDay,
                 std::function<void()> savePage, QObject* parent = nullptr);
    ~PrintPreview() override;

    // Opens the preview, or brings the one open forward.
    void open();
    // The preview while it is open.
    QPrintPreviewDialog* dialog() const { return m_dialog; }

private:
    void paint(QPrinter& printer);
    void spanChosen(int index);

    QWidget& m_window;
    const DiaryFolder& m_folder;
    std::function<Day()> m_shownDay;
    std::function<void()> m_savePage;
    // Made at the first preview: asking for the printers may take a while.
    std::unique_ptr<QPrinter> m_printer;
    QPointer<QPrintPreviewDialog> m_dialog;
    Day m_day;
    PrintSpan m_span = PrintSpan::Week;
};
