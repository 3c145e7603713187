// SPDX-License-Identifier: GPL-3.0-or-later
// The date-entry command on any answer, through the window and its box seam,
// on the offscreen platform in an empty folder: it either moves to a whole
// day between the years 1 and 9999 and shows it, or stops with a conversion
// error on the day it showed; no other error, and no file written.
#include "Days.h"
#include "FuzzSupport.h"
#include "runtime/Clock.h"
#include "runtime/Errors.h"
#include "runtime/LocaleFormats.h"
#include "window/Boxes.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QLabel>

namespace
{

// The date-entry box answers the input; the other boxes are not expected.
class AnsweringBoxes : public Boxes
{
public:
    QString answer;

    QString InputBox(const QString&, const QString&, const QString&) override { return answer; }
    bool InputQuery(const QString&, const QString&, QString& value) override
    {
        value = answer;
        return true;
    }
    void ShowMessage(const QString&) override {}
    void ShowNotice(const QString&) override {}
    bool ExecuteColorDialog(TColor&) override { return false; }
    void ShowError(const QString&) override {}
    bool Confirm(const QString&, const QString&, const QString&) override { return false; }
};

struct Window {
    Window()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        FuzzCheck(QDir::setCurrent(FuzzFolder().path()), "the empty folder is the working folder");
    }
    int argc = 1;
    char name[16] = "date_entry_fuzz";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    ScopedClock clock{MomentAt(2024, 5, 15, 7, 50, 0)};
    ScopedLocaleFormats formats{LocaleFormats::french()};
    AnsweringBoxes boxes;
    MainWindow form{boxes};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Window* window = new Window; // lives as long as the process
    static const Day first = DayAt(1, 1, 1);
    static const Day last = DayAt(9999, 12, 31);
    MainWindow& form = window->form;

    const Day shown = DayAt(2024, 5, 15);
    form.showDay(shown);
    window->boxes.answer = QString::fromUtf8(InputBytes(data, size));
    try {
        form.enterDate();
    } catch (const EConvertError&) {
        FuzzCheck(form.shownDate() == shown, "a stopped entry stays on the day shown");
    }

    const Day date = form.shownDate();
    FuzzCheck(date >= first && date <= last, "a day of the years 1 to 9999");
    FuzzCheck(form.findChild<QLabel*>("Label1")->text() == QString::number(date.dayOfMonth()) &&
                  form.findChild<QLabel*>("Label3")->text() == QString::number(date.year()),
              "the captions show the day shown");
    FuzzCheck(QDir::current().isEmpty(QDir::Files | QDir::Hidden), "nothing written");
    return 0;
}
