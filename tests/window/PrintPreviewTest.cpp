// SPDX-License-Identifier: GPL-3.0-or-later
// "Imprimer…": Ctrl+P from a slot opens Qt's print preview on the page as
// typed (saved first); the sheet chosen in its tool bar sets the paper's
// direction, and what the preview prints holds the page's texts.
#include "PdfText.h"
#include "WindowFixture.h"

#include "storage/DayFiles.h"
#include "storage/PageFileNames.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

namespace
{

class PrintPreviewTest : public WindowTest
{
protected:
    PrintPreviewTest()
    {
        form.show();
        form.activateWindow();
    }

    QPrintPreviewDialog* preview() const
    {
        return form.findChild<QPrintPreviewDialog*>(QStringLiteral("PrintPreview"));
    }
    // What the preview sends to the printer, printed into a PDF instead.
    QString printed() const
    {
        QPrinter* printer = preview()->printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(output.filePath(QStringLiteral("sortie.pdf")));
        preview()->findChild<QPrintPreviewWidget*>()->print();
        return PdfRawText(FileBytes(output.filePath(QStringLiteral("sortie.pdf"))));
    }

    QTemporaryDir output;
};

TEST_F(PrintPreviewTest, CtrlPOpensThePreviewOfThePageAsTyped)
{
    // Thursday's page is on disk; Wednesday's is typed and not saved yet.
    SlotTexts thursday;
    thursday[5] = QStringLiteral("Pharmacie");
    WriteSlotFile(SlotFileName(DayAt(2024, 5, 16)), thursday);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    slot(3)->setFocus();
    QTest::keyClicks(slot(3), QStringLiteral("Reunion budget"));
    QTest::keyClick(slot(3), Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview() && preview()->isVisible(); }, 5000));
    EXPECT_EQ(ReadSlotFile(SlotFileName(DayAt(2024, 5, 15)))[2], QStringLiteral("Reunion budget"));

    // The week first, on its side; the day and the month upright.
    auto* sheets = preview()->findChild<QComboBox*>(QStringLiteral("PrintSpan"));
    ASSERT_NE(sheets, nullptr);
    EXPECT_EQ(sheets->currentText(), QStringLiteral("La semaine"));
    EXPECT_EQ(preview()->printer()->pageLayout().orientation(), QPageLayout::Landscape);
    QString text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("Reunion budget")));
    EXPECT_TRUE(text.contains(QStringLiteral("Pharmacie")));

    sheets->setCurrentIndex(sheets->findText(QStringLiteral("Le jour")));
    EXPECT_EQ(preview()->printer()->pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(preview()->printer()->pageLayout().pageSize().id(), QPageSize::A4);
    text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("Reunion budget")));
    EXPECT_TRUE(text.contains(QStringLiteral("Mercredi")));
    EXPECT_FALSE(text.contains(QStringLiteral("Pharmacie")));

    sheets->setCurrentIndex(sheets->findText(QStringLiteral("Le mois")));
    EXPECT_EQ(preview()->printer()->pageLayout().orientation(), QPageLayout::Portrait);
    text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("Mai 2024")));
    EXPECT_TRUE(text.contains(QStringLiteral("Pharmacie")));

    // A second Ctrl+P brings the same preview forward.
    QPrintPreviewDialog* first = preview();
    run([&] { Child<QAction>(form, "Imprimer1")->trigger(); });
    EXPECT_EQ(form.findChildren<QPrintPreviewDialog*>().size(), 1);
    EXPECT_EQ(preview(), first);
    preview()->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview() == nullptr; }, 5000));
    EXPECT_TRUE(boxes.errors().isEmpty());
}

} // namespace
