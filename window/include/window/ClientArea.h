// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Colors.h"

#include <QString>
#include <QWidget>

// The diary under the menu bar: every control of the fixed layout, made in
// the layout's order (its painting order: a control lies over the ones
// before it) at its place, with its font, colours, hint and pointer. The
// window's colour shows only in the margins around the two pages.
class ClientArea : public QWidget
{
    Q_OBJECT
public:
    explicit ClientArea(QWidget* parent);

    // The control of that object name, which the layout always holds.
    template <typename Widget> Widget* control(const QString& name) const
    {
        auto* widget = findChild<Widget*>(name, Qt::FindDirectChildrenOnly);
        Q_ASSERT_X(widget, "ClientArea::control", qPrintable(name));
        return widget;
    }

    void setBackground(TColor colour);
};
