// SPDX-License-Identifier: GPL-3.0-or-later
// The window as assistive tools read it through Qt's accessibility layer (the
// same that AT-SPI publishes): a role and a name on every control, the slots
// and the memo named for what they hold, the red block telling the date in full.
#include "WindowFixture.h"
#include "search/DiaryIndex.h"
#include "search/IndexLocation.h"
#include "window/FrenchTranslation.h"
#include "window/QtBoxes.h"
#include "window/SearchWindow.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

// An object without an accessible interface, or a null one, reads as an empty text, so the
// comparison that uses it fails instead of crashing.
QString Read(QObject* object, QAccessible::Text text)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(text) : QString();
}

TEST(Accessibility, EveryControlHasARoleAndAName)
{
    TestWindow bench(MomentAt(2024, 5, 15, 10, 12));
    bench.form.show();
    // The search goes down through every level, so it also brings back the inner widgets of the
    // composite controls, which the loop has to sort out.
    QList<QWidget*> controls = bench.form.centralWidget()->findChildren<QWidget*>();
    controls << bench.form.page().memo()->verticalScrollBar()
             << bench.form.page().memo()->horizontalScrollBar();
    for (QWidget* control : controls) {
        // Two kinds of widget stay in the check: the direct children of the central widget, and
        // the scroll bars, which sit deeper inside the memo but are controls a user can reach.
        if (control->parentWidget() != bench.form.centralWidget() &&
            !qobject_cast<QScrollBar*>(control))
            continue; // the memo's own viewport and scroll areas
        SCOPED_TRACE(control->objectName().toStdString());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        // Stops the test here, since the lines below dereference the interface.
        ASSERT_NE(accessible, nullptr);
        EXPECT_NE(accessible->role(), QAccessible::NoRole);
        // Client is the role Qt gives a plain widget that declares none, so it counts as having no
        // role just as NoRole does.
        EXPECT_NE(accessible->role(), QAccessible::Client);
        EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty());
    }
    // The entries of the menu bar are actions, not widgets, so the loop above does not meet them.
    // With no icon text of its own, an action derives one from its caption without the mnemonic's
    // ampersand.
    for (QAction* action : bench.form.menuBar()->actions()) {
        SCOPED_TRACE(action->text().toStdString());
        EXPECT_FALSE(action->iconText().trimmed().isEmpty());
    }
    EXPECT_EQ(Read(Child<QMenu>(bench.form, "N1"), QAccessible::Name), "Menu ?");
    EXPECT_EQ(Read(Child<QMenu>(bench.form, "toto1"), QAccessible::Name), "Menu Option");
}

TEST(Accessibility, SlotsMemoAndArrowsAreNamedForWhatTheyHoldAndDo)
{
    TestWindow bench(MomentAt(2024, 5, 15, 10, 12));
    // Slot n starts at 07:00 plus (n - 1) half hours: slot 12 is 11 half hours later, 12:30, and
    // slot 26 is 25 half hours later, 19:30. The rows take the first slot, one in the middle and a
    // late one.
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
        // The expected names hold accents, so they are decoded as UTF-8 before the comparison.
        EXPECT_EQ(Read(row.control, QAccessible::Name), QString::fromUtf8(row.name));
        if (row.description) {
            EXPECT_EQ(Read(row.control, QAccessible::Description),
                      QString::fromUtf8(row.description));
        }
    }
}

// A text joined by a merge or taken from an agenda can be wider than its
// field: its tooltip and its description hold it whole, and only then.
TEST(Accessibility, ASlotTextWiderThanItsFieldIsWholeInItsTooltipAndDescription)
{
    TestWindow bench(MomentAt(2024, 5, 15, 10, 12));
    bench.form.show();
    // Slot 7 starts six half hours after 07:00, hence the 10:00 to 10:30 of the descriptions
    // expected below.
    QLineEdit* slot = bench.form.slotColumn().slotEdit(7);
    const QString joined = QString::fromUtf8(
        "Apéro chez Paul et Zoé ; Appel maman ; Dentiste à 10 h ; Pharmacie avant midi");
    const struct {
        const char* name;
        QString text;
        bool whole;
    } rows[] = {
        {"a text that fits", "Dentiste", false},
        {"two texts joined", joined, true},
        {"emptied", "", false},
    };
    // The rows share one slot and their order matters: the last one empties it after the wide
    // text, which proves that the tooltip and the longer description go away again.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        slot->setText(row.text);
        // Checks the premise of the row first: the width depends on the font in use, and a "wide"
        // text that happened to fit would make the expectations below test the wrong case.
        ASSERT_EQ(slot->fontMetrics().horizontalAdvance(row.text) > slot->width(), row.whole);
        EXPECT_EQ(slot->toolTip(), row.whole ? row.text : QString());
        // The hours stay in the description in both cases; a text too wide is added after them,
        // following a colon.
        EXPECT_EQ(Read(slot, QAccessible::Description),
                  row.whole ? "Rendez-vous de 10:00 à 10:30 : " + row.text
                            : QStringLiteral("Rendez-vous de 10:00 à 10:30"));
    }
}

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
    // The days cover a date without a holiday, which must still read as a sentence, holidays on
    // fixed dates, and a day of one digit, whose caption is "1" and not "01".
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fullDate);
        bench.display(row.day);
        EXPECT_EQ(Read(Child<QLabel>(bench.form, "Label1"), QAccessible::Name), row.caption);
        EXPECT_EQ(Read(Child<QLabel>(bench.form, "Label1"), QAccessible::Description),
                  QString::fromUtf8(row.fullDate));
        // Label2 carries the same full date as Label1, so the date is heard whichever of the two
        // is read.
        EXPECT_EQ(Read(Child<QLabel>(bench.form, "Label2"), QAccessible::Description),
                  QString::fromUtf8(row.fullDate));
        EXPECT_EQ(Read(Child<QLabel>(bench.form, "Label34"), QAccessible::Name),
                  QString::fromUtf8(row.holiday));
    }
}

// What a screen reader passes through without reading (frames, splitters and
// their handles, panes), and the parts of a list or a table (rows, cells,
// headers), which are named by what they show.
bool PassedThrough(QAccessibleInterface* node)
{
    // The class name is compared exactly: a bare QFrame is only decoration, while a class derived
    // from it with the same role may be a real control and still needs a name.
    if (node->role() == QAccessible::Border)
        return node->object() && qstrcmp(node->object()->metaObject()->className(), "QFrame") == 0;
    switch (node->role()) {
    case QAccessible::Splitter:
    case QAccessible::Grip:
    case QAccessible::LayeredPane:
    case QAccessible::Client:
    case QAccessible::Dialog:
    case QAccessible::Window:
    case QAccessible::Grouping:
    case QAccessible::Pane:
    case QAccessible::Separator:
    case QAccessible::Row:
    case QAccessible::Cell:
    case QAccessible::TreeItem:
    case QAccessible::ListItem:
    case QAccessible::ColumnHeader:
    case QAccessible::RowHeader:
        return true;
    // A role not listed above needs a name, so a new kind of control is checked without a change
    // here.
    default:
        return false;
    }
}

// The controls of a dialog, as its accessibility tree shows them, that have
// no name: "role (class)" for each.
void CollectUnnamed(QAccessibleInterface* node, QStringList& unnamed, int depth = 0)
{
    // The null test covers a widget or a child without an interface. The dialog is at depth 0, so
    // nodes down to depth 12 are examined and the walk ends below them.
    if (!node || depth > 12)
        return;
    // A node that is hidden or passed through is not reported itself, but the walk still goes on
    // to its children.
    if (node->state().invisible == 0 && !PassedThrough(node) &&
        node->text(QAccessible::Name).trimmed().isEmpty()) {
        QObject* object = node->object();
        // The role is written in hexadecimal, then the class and the object name: a nameless push
        // button gives "2b (QPushButton okButton)". A node with no QObject behind it leaves both
        // empty.
        unnamed << QStringLiteral("%1 (%2 %3)")
                       .arg(int(node->role()), 0, 16)
                       .arg(object ? QString::fromLatin1(object->metaObject()->className())
                                   : QString(),
                            object ? object->objectName() : QString());
    }
    // The cells of a list hold the files and colours shown, named by them.
    if (node->tableInterface())
        return;
    for (int i = 0; i < node->childCount(); ++i)
        CollectUnnamed(node->child(i), unnamed, depth + 1);
}

QStringList UnnamedControls(QWidget& dialog)
{
    QStringList unnamed;
    CollectUnnamed(QAccessible::queryAccessibleInterface(&dialog), unnamed);
    return unnamed;
}

// Runs the check on the modal box as soon as it is open, then closes it.
void CheckWhenOpen(const char* what, QStringList& found)
{
    // A modal box blocks its caller, so this must be called before the box is opened: the timer
    // fires from the box's own event loop. The list is captured by reference and must outlive the
    // timer.
    QTimer::singleShot(0, [what, &found] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) {
            found << QStringLiteral("%1: no box open").arg(what);
            return;
        }
        for (const QString& control : UnnamedControls(*dialog))
            found << QStringLiteral("%1: %2").arg(what, control);
        // Closing the box ends its event loop, which lets the blocked call return and the test go
        // on to the next box.
        if (auto* box = qobject_cast<QDialog*>(dialog))
            box->reject();
        else
            dialog->close();
    });
}

TEST(Accessibility, EveryControlOfEveryDialogHasAName)
{
    ASSERT_TRUE(InstallFrenchTranslation(*qApp));
    TestWindow bench(MomentAt(2024, 5, 15, 10, 12));
    bench.form.show();
    QtBoxes boxes;
    boxes.setParent(&bench.form);
    QStringList unnamed;
    const std::pair<const char*, const char*> asked[] = {
        {"Entrée une date ?", "jj/mm/aaaa ou (±)jjj ou S(±)ss"},
        {"Donnez un titre", ""},
        {"Pré-alarme ? (de -1 à 60 mn)", "Combient de temps (en minutes)"},
    };
    for (const auto& [caption, prompt] : asked) {
        CheckWhenOpen(caption, unnamed);
        QString value = "0";
        boxes.InputQuery(QString::fromUtf8(caption), QString::fromUtf8(prompt), value);
    }
    CheckWhenOpen("message", unnamed);
    boxes.ShowMessage("Date invalide");
    CheckWhenOpen("question", unnamed);
    boxes.Confirm("Quitter ?", "Quitter quand même", "Ne pas quitter");
    CheckWhenOpen("couleur", unnamed);
    TColor colour = 0;
    boxes.ExecuteColorDialog(colour);
    CheckWhenOpen("agenda", unnamed);
    boxes.ChooseFolder("Dossier de l'agenda", QString());

    // Locals are destroyed in reverse order: the search window goes first, then the index it was
    // given, then the folder that holds the index file.
    QTemporaryDir cache;
    DiaryIndex index{bench.folder.path(), IndexFilePath(bench.folder.path(), cache.path())};
    SearchWindow search(index, &bench.form);
    search.present();
    search.findChild<QLineEdit*>("searchField")->setText("dentiste"); // its clear button shows
    // The search window does not block the test, so its tree is read directly, without the timer.
    for (const QString& control : UnnamedControls(search))
        unnamed << QStringLiteral("Rechercher: %1").arg(control);
    // The findings of all the dialogs are compared as one text, one per line, so a failure lists
    // every nameless control at once.
    EXPECT_EQ(unnamed.join(QLatin1Char(10)).toStdString(), "");
}

TEST(Accessibility, TheFolderDialogsControlsHaveNames)
{
    ASSERT_TRUE(InstallFrenchTranslation(*qApp));
    QFileDialog dialog(nullptr, QStringLiteral("Dossier de l'agenda partagé"), QDir::homePath());
    // A native dialog would have no Qt widgets to walk, so Qt's own is asked for, before the
    // dialog is shown.
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.show();
    EXPECT_EQ(UnnamedControls(dialog).join('\n'), QString());
}

} // namespace
