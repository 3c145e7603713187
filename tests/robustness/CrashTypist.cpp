// SPDX-License-Identifier: GPL-3.0-or-later
// The window on three days in turn, for ever: text typed into slots and
// notes, the minute tick saving it, a step to the next or the previous day.
// The crash test kills it at random moments. Every text typed is one of two
// versions of its slot or of the notes, so any file it leaves can be checked.
#include "SavedVersions.h"
#include "runtime/Clock.h"
#include "runtime/LocaleFormats.h"
#include "window/Boxes.h"
#include "window/DayPage.h"
#include "window/MainWindow.h"
#include "window/MinuteTick.h"
#include "window/SlotColumn.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cstdio>
#include <random>
#include <string>

namespace
{

// No box is expected; any that comes is answered with Cancel.
class CancellingBoxes : public Boxes
{
public:
    QString InputBox(const QString&, const QString&, const QString& defaultText) override
    {
        return defaultText;
    }
    bool InputQuery(const QString&, const QString&, QString&) override { return false; }
    void ShowMessage(const QString&) override {}
    void ShowNotice(const QString&) override {}
    bool ExecuteColorDialog(TColor&) override { return false; }
    void ShowError(const QString& text) override
    {
        std::fprintf(stderr, "erreur : %s\n", qPrintable(text));
    }
    bool Confirm(const QString&, const QString&, const QString&) override { return false; }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const unsigned seed = argc > 1 ? unsigned(std::stoul(argv[1])) : 1;
    CancellingBoxes boxes;
    ScopedClock clock(LocalMoment{CrashDay, TimeOfDayAt(7, 50)});
    ScopedLocaleFormats formats(LocaleFormats::french());
    MainWindow form(boxes);
    form.show();
    std::fputs("ready\n", stdout);
    std::fflush(stdout);

    std::mt19937 random(seed);
    std::uniform_int_distribution<int> action(0, 9);
    std::uniform_int_distribution<int> slot(1, kSlotCount);
    std::bernoulli_distribution versionB(0.5);
    for (;;) {
        const SavedVersion& version = versionB(random) ? TypedB : TypedA;
        const int what = action(random);
        if (what < 5) {
            const int n = slot(random);
            form.slotColumn().slotEdit(n)->setText(version.slotTexts[n - 1]);
        } else if (what < 7) {
            form.page().memo()->setPlainText(version.memo);
        } else if (what < 9) {
            form.minuteTick().tick();
        } else if (form.shownDate() >= CrashDay + std::chrono::days{CrashDayCount - 1}) {
            form.previousDay();
        } else if (form.shownDate() <= CrashDay) {
            form.nextDay();
        } else {
            versionB(random) ? form.nextDay() : form.previousDay();
        }
        QCoreApplication::processEvents();
    }
}
