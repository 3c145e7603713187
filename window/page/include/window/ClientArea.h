// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Colors.h"
#include "storage/DayFiles.h"

#include <QWidget>
#include <array>

class ClickableLabel;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The diary under the menu bar: every control of the fixed layout, made in
// the layout's order (its painting order: a control lies over the ones
// before it) at its place, with its font, colours, hint and pointer. The
// window's colour shows only in the margins around the two pages.
//
// The parts get the controls they work on from here, by what they are; the
// object names stay the layout's, for assistive tools and the tests.
class ClientArea : public QWidget
{
    Q_OBJECT
public:
    // The date page's captions, which DateHeader writes.
    struct DateLabels {
        ClickableLabel* dayOfMonth; // "Label1", in the red block
        ClickableLabel* dayName;    // "Label2", over it
        ClickableLabel* year;       // "Label3"
        ClickableLabel* month;      // "Label4"
        QLabel* weekLine;           // "Label5", the day of the year and the week
        QLabel* holiday;            // "Label34"
    };

    explicit ClientArea(QWidget* parent);

    // Slot n at n - 1: the field "Edit<n>" and its time label "Label<n + 7>".
    const std::array<QLineEdit*, kSlotCount>& slotFields() const { return m_slotFields; }
    const std::array<QLabel*, kSlotCount>& timeLabels() const { return m_timeLabels; }
    QPlainTextEdit& memo() const { return *m_memo; }
    const DateLabels& dateLabels() const { return m_date; }
    ClickableLabel& forwardArrow() const { return *m_forward; } // "Image1", the next day
    ClickableLabel& backArrow() const { return *m_back; }       // "Image2", the day before
    QLabel& datePage() const { return *m_datePage; }            // "Label6", the left page
    QLabel& slotPage() const { return *m_slotPage; }            // "Label7", the right page

    void setBackground(TColor colour);

private:
    std::array<QLineEdit*, kSlotCount> m_slotFields{};
    std::array<QLabel*, kSlotCount> m_timeLabels{};
    QPlainTextEdit* m_memo = nullptr;
    DateLabels m_date{};
    ClickableLabel* m_forward = nullptr;
    ClickableLabel* m_back = nullptr;
    QLabel* m_datePage = nullptr;
    QLabel* m_slotPage = nullptr;
};
