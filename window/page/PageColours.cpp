// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/PageColours.h"

#include "LinearChannels.h"
#include "window/QtColors.h"

#include <QFont>
#include <QFontInfo>
#include <QWidget>
#include <algorithm>

namespace
{

double Luminance(const QColor& colour)
{
    return 0.2126 * LinearChannels[colour.red()] + 0.7152 * LinearChannels[colour.green()] +
           0.0722 * LinearChannels[colour.blue()];
}

// Where the control keeps the ground it was painted on: the colour the
// layout gave, so that a later ink is measured against the same one.
const char* const GroundProperty = "quotidorGround";

void SetInkRoles(QPalette& palette, const QColor& shown)
{
    palette.setColor(QPalette::WindowText, shown);
    palette.setColor(QPalette::Text, shown);
    palette.setColor(QPalette::PlaceholderText, shown);
}

// Whether the ink is the control's own in every role and state SetInkRoles
// gives it, not one it takes from its parent or the theme.
bool HoldsInk(const QPalette& palette, const QColor& shown)
{
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::PlaceholderText})
            if (!palette.isBrushSet(group, role) || palette.brush(group, role) != QBrush(shown))
                return false;
    return true;
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double RequiredContrast(const QFont& font)
{
    // Pixel sizes at 96 dpi: 18 pt is 24 px, 14 pt is 18.66 px. The layout
    // gives every font its size in pixels, which is the size drawn: asking
    // the font system instead would load each face while the window is
    // built, before it can be shown, rather than at its first paint.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    const bool large = pixels >= 24 || (font.bold() && pixels * 3 >= 56);
    return large ? 3.0 : 4.5;
}

QColor ReadableInk(TColor ink, TColor ground, const QFont& font)
{
    const QColor back = ToQColor(ground);
    const double needed = RequiredContrast(font);
    // Towards black on a light ground, towards white on a dark one, one step
    // of each channel at a time, until the text can be read; never further.
    const bool lightGround = Luminance(back) > 0.18;
    QColor shown = ToQColor(ink);
    for (int step = 0; step < 255 && ContrastRatio(shown, back) < needed; ++step) {
        const auto move = [lightGround](int channel) {
            return lightGround ? std::max(channel - 1, 0) : std::min(channel + 1, 255);
        };
        shown = QColor(move(shown.red()), move(shown.green()), move(shown.blue()));
    }
    return shown;
}

void PaintControl(QWidget& control, TColor ink, TColor ground)
{
    control.setProperty(GroundProperty, ground);
    QPalette palette = control.palette();
    const QColor back = ToQColor(ground);
    // Labels fill their Window; fields and the memo their Base, while the
    // memo's frame and scroll bar keep the theme's Window.
    if (control.autoFillBackground())
        palette.setColor(QPalette::Window, back);
    palette.setColor(QPalette::Base, back);
    // Ground and ink in one palette: each one set on a control is a change
    // that it and its children take in, 63 controls at each start.
    SetInkRoles(palette, ReadableInk(ink, ground, control.font()));
    control.setPalette(palette);
}

void SetInk(QWidget& control, TColor ink)
{
    const QVariant ground = control.property(GroundProperty);
    const TColor back = ground.isValid() ? TColor(ground.toInt()) : clWhite;
    const QColor shown = ReadableInk(ink, back, control.font());
    // The slots take their inks again at each minute, most of them the same:
    // a palette that already holds this ink is left as it is.
    if (HoldsInk(control.palette(), shown))
        return;
    QPalette palette = control.palette();
    SetInkRoles(palette, shown);
    control.setPalette(palette);
}
