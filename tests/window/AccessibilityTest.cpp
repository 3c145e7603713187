// SPDX-License-Identifier: GPL-3.0-or-later
// The window as assistive tools read it through Qt's accessibility layer (the
// same that AT-SPI publishes): a role and a name on every control, the slots
// and the memo named for what they hold, the red block telling the date in full.
#include "WindowFixture.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace
{

// An object without an accessible interface reads as an empty text, so a comparison with the
// expected wording fails instead of crashing.
QString Read(QObject* object, QAccessible::Text text)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(text) : QString();
}

TEST(Accessibility, EveryControlHasARoleAndAName)
{
    TestWindow bench(MomentAt(2024, 5, 15, 10, 12));
    bench.form.show();
    // The search is recursive and also returns the inner widgets of composite controls, which the
    // loop filters out again.
    QList<QWidget*> controls = bench.form.centralWidget()->findChildren<QWidget*>();
    // Listed by hand so that they are covered whatever the search returns; a scroll bar found
    // twice is merely checked twice.
    controls << bench.form.page().memo()->verticalScrollBar()
             << bench.form.page().memo()->horizontalScrollBar();
    for (QWidget* control : controls) {
        // Direct children of the central widget are checked. A deeper widget is skipped unless it
        // is a scroll bar, which a user can operate although it sits inside the memo.
        if (control->parentWidget() != bench.form.centralWidget() &&
            !qobject_cast<QScrollBar*>(control))
            continue; // the memo's own viewport and scroll areas
        SCOPED_TRACE(control->objectName().toStdString());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        // Fatal, because the next checks dereference the pointer; the controls after this one then
        // go unchecked.
        ASSERT_NE(accessible, nullptr);
        EXPECT_NE(accessible->role(), QAccessible::NoRole);
        // Client is what Qt reports for a plain widget that was given no role of its own, so it
        // counts as a missing role.
        EXPECT_NE(accessible->role(), QAccessible::Client);
        EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty());
    }
    for (QAction* action : bench.form.menuBar()->actions()) {
        SCOPED_TRACE(action->text().toStdString());
        // Unless set apart, iconText is the action's text without its mnemonic "&".
        EXPECT_FALSE(action->iconText().trimmed().isEmpty());
    }
    EXPECT_EQ(Read(Child<QMenu>(bench.form, "N1"), QAccessible::Name), "Menu ?");
    EXPECT_EQ(Read(Child<QMenu>(bench.form, "toto1"), QAccessible::Name), "Menu Option");
}

// The slots are half hours from 07:00, so slot n begins (n - 1) * 30 minutes later: slot 12 at 330
// minutes, which is 12:30, and slot 26 at 750 minutes, which is 19:30. The rows take the first
// slot, one in the middle and the last.
TEST(Accessibility, SlotsMemoAndArrowsAreNamedForWhatTheyHoldAndDo)
{
    TestWindow bench(MomentAt(2024, 5, 15, 10, 12));
    const struct {
        QWidget* control;
        const char* name;
        const char* description; // nullptr: not checked
    } rows[] = {
        {bench.form.slotColumn().slotEdit(1), "Créneau 07:00", "Rendez-vous de 07:00 à 07:30"},
        {bench.form.slotColumn().slotEdit(12), "Créneau 12:30", "Rendez-vous de 12:30 à 13:00"},
        {bench.form.slotColumn().slotEdit(26), "Créneau 19:30", "Rendez-vous de 19:30 à 20:00"},
        {bench.form.page().memo(), "Notes du jour", "Les notes de la page affichée"},
        {Child<QLabel>(bench.form, "Image1"), "Jour suivant", "Jour +"},
        {Child<QLabel>(bench.form, "Image2"), "Jour précédent", "Jour -"},
        // Labels are read by their captions.
        {bench.form.slotColumn().timeLabel(1), "07:00", nullptr},
        {bench.form.slotColumn().timeLabel(26), "19:30", nullptr},
        {Child<QLabel>(bench.form, "Label6"), "Page de la date", nullptr},
        {Child<QLabel>(bench.form, "Label7"), "Page des rendez-vous", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Read(row.control, QAccessible::Name), QString::fromUtf8(row.name));
        // A null description would turn into an empty QString, and the check would then demand
        // that the control has none.
        if (row.description) {
            EXPECT_EQ(Read(row.control, QAccessible::Description),
                      QString::fromUtf8(row.description));
        }
    }
}

// One window shows the days in turn, so a text left over from the row before makes the next row
// fail. Two rows share the caption "15" and differ in the full date, which the caption alone could
// not tell apart. A day without a holiday must still give the line a name.
TEST(Accessibility, TheRedBlockTellsTheDateInFullAndTheHolidayLineIsNeverSilent)
{
    TestWindow bench(MomentAt(2024, 5, 15, 10, 12));
    const struct {
        Day day;
        const char* caption;
        const char* fullDate;
        const char* holiday;
    } rows[] = {
        {DayAt(2024, 5, 15), "15", "mercredi 15 mai 2024", "Pas de jour férié"},
        {DayAt(2024, 7, 14), "14", "dimanche 14 juillet 2024", "Fête Nationale"},
        {DayAt(2023, 8, 15), "15", "mardi 15 août 2023", "Assomption"},
        {DayAt(1900, 1, 1), "1", "lundi 1 janvier 1900", "Nouvelle An"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fullDate);
        bench.display(row.day);
        EXPECT_EQ(Read(Child<QLabel>(bench.form, "Label1"), QAccessible::Name), row.caption);
        EXPECT_EQ(Read(Child<QLabel>(bench.form, "Label1"), QAccessible::Description),
                  QString::fromUtf8(row.fullDate));
        EXPECT_EQ(Read(Child<QLabel>(bench.form, "Label2"), QAccessible::Description),
                  QString::fromUtf8(row.fullDate));
        EXPECT_EQ(Read(Child<QLabel>(bench.form, "Label34"), QAccessible::Name),
                  QString::fromUtf8(row.holiday));
    }
}

} // namespace
