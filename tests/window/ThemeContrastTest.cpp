// SPDX-License-Identifier: GPL-3.0-or-later
// Every text of the diary can be read on its ground (WCAG AA) under a light
// and a dark desktop theme, also when the theme changes while it runs: the
// diary keeps its paper colours, the theme never shows through them.
#include "WindowFixture.h"
#include "window/PageColours.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <gtest/gtest.h>

namespace
{

// A dark theme as Breeze Dark or Adwaita-Dark give it: light text on dark grounds.
QPalette DarkPalette()
{
    QPalette dark;
    const QColor window(0x2a, 0x2e, 0x32), base(0x1b, 0x1e, 0x20), text(0xfc, 0xfc, 0xfc);
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase})
        dark.setColor(role, window);
    dark.setColor(QPalette::Base, base);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                      QPalette::BrightText, QPalette::PlaceholderText})
        dark.setColor(role, text);
    dark.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    dark.setColor(QPalette::HighlightedText, text);
    return dark;
}

// The application's theme for the time of a test.
class ScopedTheme
{
public:
    explicit ScopedTheme(const QPalette& palette) : m_previous(QApplication::palette())
    {
        QApplication::setPalette(palette);
    }
    ~ScopedTheme() { QApplication::setPalette(m_previous); }

private:
    QPalette m_previous;
};

// The ink and the ground each text control shows, as Qt paints it.
void ExpectEveryTextReadable(const MainWindow& form)
{
    for (QWidget* control : form.centralWidget()->findChildren<QWidget*>()) {
        QColor ink, ground;
        if (auto* label = qobject_cast<QLabel*>(control)) {
            if (label->text().isEmpty() || !label->autoFillBackground())
                continue;
            ink = label->palette().color(QPalette::WindowText);
            ground = label->palette().color(QPalette::Window);
        } else if (qobject_cast<QLineEdit*>(control) || qobject_cast<QPlainTextEdit*>(control)) {
            ink = control->palette().color(QPalette::Text);
            ground = control->palette().color(QPalette::Base);
        } else {
            continue;
        }
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_GE(ContrastRatio(ink, ground), RequiredContrast(control->font()))
            << ink.name().toStdString() << " on " << ground.name().toStdString();
    }
}

TEST(ThemeContrast, EveryTextIsReadableInALightAndADarkTheme)
{
    const struct {
        const char* name;
        QPalette palette;
    } themes[] = {
        {"light", QApplication::style()->standardPalette()},
        {"dark", DarkPalette()},
    };
    for (const auto& theme : themes) {
        SCOPED_TRACE(theme.name);
        ScopedTheme scoped(theme.palette);
        // At 12:10 the 12:00 row is red, on the holiday of 14 July.
        TestWindow bench(MomentAt(2024, 7, 14, 12, 10));
        bench.form.show();
        bench.display(DayAt(2024, 7, 14));
        bench.form.minuteTick().highlightCurrentSlot();
        ExpectEveryTextReadable(bench.form);
        // The memo and the slots are on the white page, not on the theme's ground.
        EXPECT_EQ(bench.form.page().memo()->palette().color(QPalette::Base), QColor(Qt::white));
        EXPECT_EQ(bench.form.slotColumn().slotEdit(3)->palette().color(QPalette::Base),
                  QColor(Qt::white));
    }
}

TEST(ThemeContrast, ADarkThemeChosenWhileTheDiaryIsOpenDoesNotShowThrough)
{
    TestWindow bench(MomentAt(2024, 7, 14, 12, 10));
    bench.form.show();
    bench.form.minuteTick().highlightCurrentSlot();
    ScopedTheme dark(DarkPalette());
    QCoreApplication::sendPostedEvents();
    ExpectEveryTextReadable(bench.form);
}

TEST(ThemeContrast, InksAreDeepenedOnlyAsFarAsTheirSizeNeeds)
{
    QFont small("Arial");
    small.setPixelSize(11);
    QFont large("Arial Narrow");
    large.setPixelSize(35);
    large.setBold(true);
    // Pure red is 4:1 on white: enough for large text, too little for small.
    EXPECT_NEAR(ContrastRatio(Qt::red, Qt::white), 4.0, 0.01);
    EXPECT_EQ(ReadableInk(clRed, clWhite, large), QColor(Qt::red));
    const QColor smallRed = ReadableInk(clRed, clWhite, small);
    EXPECT_GE(ContrastRatio(smallRed, Qt::white), 4.5);
    EXPECT_LT(ContrastRatio(smallRed, Qt::white), 4.6) << "darker than it needs";
    EXPECT_EQ(smallRed.green(), 0);
    EXPECT_EQ(smallRed.blue(), 0);
    // Black and blue on white, white on red (large) stay as they are.
    EXPECT_EQ(ReadableInk(clBlack, clWhite, small), QColor(Qt::black));
    EXPECT_EQ(ReadableInk(clBlue, clWhite, small), QColor(Qt::blue));
    EXPECT_EQ(ReadableInk(clWhite, clRed, large), QColor(Qt::white));
}

} // namespace
