// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/PrintPreview.h"

#include "runtime/ErrorGuard.h"
#include "storage/PageStore.h"

#include <QComboBox>
#include <QLocale>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

namespace
{

// The sheets the preview offers, in the order of its list.
constexpr PrintSpan kSpans[] = {PrintSpan::Day, PrintSpan::Week, PrintSpan::Month};

} // namespace

PrintPreview::PrintPreview(QWidget& window, const DiaryFolder& folder,
                           std::function<Day()> shownDay, std::function<void()> savePage,
                           QObject* parent)
    : QObject(parent), m_window(window), m_folder(folder), m_shownDay(std::move(shownDay)),
      m_savePage(std::move(savePage))
{
}

PrintPreview::~PrintPreview()
{
    // The dialog paints with the printer: it goes first.
    delete m_dialog;
}

void PrintPreview::open()
{
    // While a preview is open, asking again only brings it forward: nothing is saved and its day
    // stays the same.
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    // A save that fails is told, and the preview opens all the same.
    RunGuarded(m_savePage);
    // Fixed here for the whole life of the dialog, so a change of span redraws around this day.
    m_day = m_shownDay();
    // Made at the first opening and reused afterwards; the dialog only borrows the pointer.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setDocName(QStringLiteral("Quotidor"));
    }
    // m_span still holds the last choice, so a reopened preview starts on the paper of that span.
    m_printer->setPageLayout(PrintPageLayout(m_span, QLocale()));

    auto* dialog = new QPrintPreviewDialog(m_printer.get(), &m_window);
    dialog->setObjectName(QStringLiteral("PrintPreview"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Imprimer"));
    m_dialog = dialog;
    auto* spans = new QComboBox(dialog);
    spans->setObjectName(QStringLiteral("PrintSpan"));
    spans->setAccessibleName(QStringLiteral("Imprimer"));
    // In the order of kSpans, since a row of this list serves as an index there.
    spans->addItems(
        {QStringLiteral("Le jour"), QStringLiteral("La semaine"), QStringLiteral("Le mois")});
    // With the week as m_span, find stops at the second entry and row 1 is selected. Done before
    // the signal is connected, so spanChosen() does not run for it.
    spans->setCurrentIndex(
        int(std::find(std::begin(kSpans), std::end(kSpans), m_span) - std::begin(kSpans)));
    if (auto* tools = dialog->findChild<QToolBar*>()) {
        // The list goes before the first tool; that tool then becomes action 1, and the separator
        // lands between the two.
        tools->insertWidget(tools->actions().value(0), spans);
        tools->insertSeparator(tools->actions().value(1));
    }
    // Both slots are guarded because an exception must not escape into Qt's signal delivery.
    connect(spans, &QComboBox::currentIndexChanged, this,
            [this](int index) { RunGuarded([&] { spanChosen(index); }); });
    connect(dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { RunGuarded([&] { paint(*printer); }); });
    dialog->open();
}

void PrintPreview::spanChosen(int index)
{
    // A combo box reports -1 when nothing is selected.
    if (index < 0 || index >= int(std::size(kSpans)) || !m_dialog)
        return;
    m_span = kSpans[index];
    // The sheet's own paper: the week lies on its side.
    m_printer->setPageLayout(PrintPageLayout(m_span, QLocale()));
    if (auto* preview = m_dialog->findChild<QPrintPreviewWidget*>()) {
        preview->setOrientation(m_printer->pageLayout().orientation());
        // Makes the dialog emit paintRequested again, so paint() runs with the new span.
        preview->updatePreview();
    }
}

void PrintPreview::paint(QPrinter& printer)
{
    // Read from the folder at each painting, which is why open() saves the page first. Printing
    // from the dialog comes through here too.
    const PrintedPages pages = ReadPrintedPages(PageStore(m_folder), m_span, m_day);
    QPainter painter(&printer);
    DrawDiaryPrint(
        painter, printer.resolution(), printer.pageLayout().paintRect(QPageLayout::Point).size(),
        m_span, m_day, pages.pages,
        printer.colorMode() == QPrinter::GrayScale ? PrintInk::Greyscale : PrintInk::Colour);
}
