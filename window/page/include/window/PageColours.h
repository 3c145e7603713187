// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Colors.h"

#include <QColor>

class QFont;
class QWidget;

// Every text of the diary and the ground it stands on get their colours here.
// The diary is paper in every desktop theme: white pages, the red block, ink
// in the layout's black, blue and red; a dark theme colours only the menu bar,
// the memo's frame and scroll bar and the boxes. So that each text is read
// with ease, its ink contrasts with its ground as WCAG AA asks, in a light
// theme and a dark one alike.

// The ratio of the relative luminances of two colours, 1 to 21 (WCAG 2).
double ContrastRatio(const QColor& a, const QColor& b);

// WCAG AA: 3:1 for large text (24 px, or 18.66 px bold), 4.5:1 for the rest.
double RequiredContrast(const QFont& font);

// The ink as it shows on the ground: the layout's colour, darkened (on a light
// ground) just enough to reach the contrast the font's size needs. Pure red on
// white is 4:1, too little for the 11 px slot times; it shows a deeper red.
QColor ReadableInk(TColor ink, TColor ground, const QFont& font);

// Gives the control its ink and its ground in every role a theme could
// otherwise show through (Text and WindowText; Base, and Window for a control
// that fills its background), in every state (active, inactive, disabled);
// the selection keeps the theme's.
void PaintControl(QWidget& control, TColor ink, TColor ground);

// A new ink on the ground the control already has.
void SetInk(QWidget& control, TColor ink);
