// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/ClickableLabel.h"
#include "window/DayPage.h"
#include "window/MainWindow.h"
#include "window/MinuteTick.h"
#include "window/Preferences.h"
#include "window/SlotColumn.h"
#include "window/WindowPlacement.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

// A control of the window by its object name, as tests and accessibility
// tools find it. A name the window does not have fails the test at once.
template <typename Widget> Widget* Child(const QObject& window, const char* name)
{
    auto* child = window.findChild<Widget*>(QString::fromUtf8(name));
    if (!child)
        ADD_FAILURE() << "the window has no " << name;
    return child;
}
