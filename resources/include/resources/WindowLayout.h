// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The layout of the main window: the window itself and every control on it,
// in creation order. Creation order is painting order: a control lies over the
// ones before it. Positions are within the client area, in pixels at 96 dpi;
// font sizes are character heights in pixels.

#include "runtime/Colors.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>
#include <array>
#include <optional>

namespace WindowLayout
{

inline constexpr QSize ClientSize{445, 372};
inline constexpr QPoint InitialPosition{397, 105};
inline constexpr const char* Caption = "Quotidor";
inline constexpr TColor Background = clWhite;
inline constexpr const char* ProgramIcon = ":/pictures/quotidor.xpm";

struct Font {
    const char* family;
    int pixelSize;
    bool bold;
};

inline constexpr Font WindowFont{"Arial", 10, false};
inline constexpr Font SlotFont{"Arial", 11, false};
inline constexpr Font DayFont{"Arial Narrow", 35, true};     // day of the month, year
inline constexpr Font DayNameFont{"Arial Narrow", 19, true}; // day name, month
inline constexpr Font WeekLineFont{"Arial", 12, false};
inline constexpr Font HolidayFont{"Arial", 19, true};
// The menu bar's font is pinned too: with the desktop's font its height, and
// so the window's, would change from one machine to the next.
inline constexpr Font MenuFont{"Arial", 12, false};

// Qt has no pointer with pages on it. Its two drag-and-drop pointers are the
// nearest shapes, and taking one for each keeps the date labels (one page)
// and the arrows (several pages) as distinct as they were meant to be.
inline constexpr Qt::CursorShape DragCursor = Qt::DragCopyCursor;
inline constexpr Qt::CursorShape MultiDragCursor = Qt::DragMoveCursor;

enum class Kind {
    Label,          // an opaque text label
    ClickableLabel, // an opaque text label that reports clicks
    Picture,        // a picture that reports clicks and double clicks
    Memo,           // the notes
    Field,          // a one-line slot field: no frame, flat, fixed height
};

inline constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignTop;
inline constexpr Qt::Alignment Centre = Qt::AlignHCenter | Qt::AlignTop;

struct Control {
    const char* name;
    Kind kind;
    QRect geometry;
    Font font = WindowFont;
    TColor color = clBlack;             // the text colour
    std::optional<TColor> background{}; // none: the control's own
    Qt::Alignment alignment = Left;
    const char* caption = "";
    const char* hint = nullptr;              // none: no tooltip
    std::optional<Qt::CursorShape> cursor{}; // none: the control's own
    const char* picture = nullptr;           // resource path of a picture
};

// clang-format off
inline constexpr std::array<Control, 63> Controls{{
    // The two white pages.
    {"Label7", Kind::Label, {227, 6, 201, 351}, WindowFont, clBlack, clWhite},
    {"Label6", Kind::Label, {7, 7, 202, 351}, WindowFont, clBlack, clWhite},
    // The red block, the year and the month.
    {"Label1", Kind::ClickableLabel, {15, 38, 86, 40}, DayFont, clWhite, clRed, Centre, "00", "Date ?", DragCursor},
    {"Label2", Kind::ClickableLabel, {15, 12, 86, 26}, DayNameFont, clWhite, clRed, Centre, "jours", "Date ?", DragCursor},
    {"Label3", Kind::ClickableLabel, {111, 38, 78, 40}, DayFont, clBlack, clWhite, Centre, "0000"},
    {"Label4", Kind::ClickableLabel, {104, 12, 92, 26}, DayNameFont, clBlack, clWhite, Centre, "Décembre"},
    // The arrows: next day, previous day.
    {"Image1", Kind::Picture, {410, 338, 32, 32}, WindowFont, clBlack, {}, Left, "", "Jour +", MultiDragCursor, ":/pictures/day-forward.xpm"},
    {"Image2", Kind::Picture, {0, 338, 32, 32}, WindowFont, clBlack, {}, Left, "", "Jour -", MultiDragCursor, ":/pictures/day-back.xpm"},
    // Day of the year and week number.
    {"Label5", Kind::Label, {33, 339, 143, 19}, WeekLineFont, clBlack, clWhite, Centre, "Semaines xx, Jours yy"},
    // The time labels of the 26 slots: full hours black, half hours blue.
    {"Label8", Kind::Label, {232, 11, 30, 13}, WindowFont, clBlack, clWhite, Left, "07:00"},
    {"Label9", Kind::Label, {232, 24, 29, 13}, SlotFont, clBlue, clWhite, Left, "07:30"},
    {"Label10", Kind::Label, {232, 37, 30, 13}, WindowFont, clBlack, clWhite, Left, "08:00"},
    {"Label11", Kind::Label, {232, 50, 30, 13}, SlotFont, clBlue, clWhite, Left, "08:30"},
    {"Label12", Kind::Label, {232, 63, 30, 13}, WindowFont, clBlack, clWhite, Left, "09:00"},
    {"Label13", Kind::Label, {232, 76, 30, 13}, SlotFont, clBlue, clWhite, Left, "09:30"},
    {"Label14", Kind::Label, {232, 89, 30, 13}, WindowFont, clBlack, clWhite, Left, "10:00"},
    {"Label15", Kind::Label, {232, 102, 30, 13}, SlotFont, clBlue, clWhite, Left, "10:30"},
    {"Label16", Kind::Label, {232, 115, 30, 13}, WindowFont, clBlack, clWhite, Left, "11:00"},
    {"Label17", Kind::Label, {232, 128, 30, 13}, SlotFont, clBlue, clWhite, Left, "11:30"},
    {"Label18", Kind::Label, {232, 141, 30, 13}, WindowFont, clBlack, clWhite, Left, "12:00"},
    {"Label19", Kind::Label, {232, 154, 30, 13}, SlotFont, clBlue, clWhite, Left, "12:30"},
    {"Label20", Kind::Label, {232, 167, 30, 13}, WindowFont, clBlack, clWhite, Left, "13:00"},
    {"Label21", Kind::Label, {232, 180, 30, 13}, SlotFont, clBlue, clWhite, Left, "13:30"},
    {"Label22", Kind::Label, {232, 193, 30, 13}, WindowFont, clBlack, clWhite, Left, "14:00"},
    {"Label23", Kind::Label, {232, 206, 30, 13}, SlotFont, clBlue, clWhite, Left, "14:30"},
    {"Label24", Kind::Label, {232, 219, 30, 13}, WindowFont, clBlack, clWhite, Left, "15:00"},
    {"Label25", Kind::Label, {232, 232, 30, 13}, SlotFont, clBlue, clWhite, Left, "15:30"},
    {"Label26", Kind::Label, {232, 245, 30, 13}, WindowFont, clBlack, clWhite, Left, "16:00"},
    {"Label27", Kind::Label, {232, 258, 30, 13}, SlotFont, clBlue, clWhite, Left, "16:30"},
    {"Label28", Kind::Label, {232, 271, 30, 13}, WindowFont, clBlack, clWhite, Left, "17:00"},
    {"Label29", Kind::Label, {232, 284, 30, 13}, SlotFont, clBlue, clWhite, Left, "17:30"},
    {"Label30", Kind::Label, {232, 297, 30, 13}, WindowFont, clBlack, clWhite, Left, "18:00"},
    {"Label31", Kind::Label, {232, 310, 30, 13}, SlotFont, clBlue, clWhite, Left, "18:30"},
    {"Label32", Kind::Label, {232, 323, 30, 13}, WindowFont, clBlack, clWhite, Left, "19:00"},
    {"Label33", Kind::Label, {232, 336, 30, 13}, SlotFont, clBlue, clWhite, Left, "19:30"},
    // The holiday line.
    {"Label34", Kind::Label, {13, 80, 189, 20}, HolidayFont, clRed, clWhite, Centre, ""},
    // The notes, first in the tab order.
    {"Memo1", Kind::Memo, {15, 103, 182, 233}, WindowFont, clBlack},
    // The slot fields, in tab order; Edit26 is shorter to keep clear of Image1.
    {"Edit1", Kind::Field, {266, 11, 156, 13}, SlotFont, clBlack},
    {"Edit2", Kind::Field, {266, 24, 156, 13}, SlotFont, clBlue},
    {"Edit3", Kind::Field, {266, 37, 156, 13}, SlotFont, clBlack},
    {"Edit4", Kind::Field, {266, 50, 156, 13}, SlotFont, clBlue},
    {"Edit5", Kind::Field, {266, 63, 156, 13}, SlotFont, clBlack},
    {"Edit6", Kind::Field, {266, 76, 156, 13}, SlotFont, clBlue},
    {"Edit7", Kind::Field, {266, 89, 156, 13}, SlotFont, clBlack},
    {"Edit8", Kind::Field, {266, 102, 156, 13}, SlotFont, clBlue},
    {"Edit9", Kind::Field, {266, 115, 156, 13}, SlotFont, clBlack},
    {"Edit10", Kind::Field, {266, 128, 156, 13}, SlotFont, clBlue},
    {"Edit11", Kind::Field, {266, 141, 156, 13}, SlotFont, clBlack},
    {"Edit12", Kind::Field, {266, 154, 156, 13}, SlotFont, clBlue},
    {"Edit13", Kind::Field, {266, 167, 156, 13}, SlotFont, clBlack},
    {"Edit14", Kind::Field, {266, 180, 156, 13}, SlotFont, clBlue},
    {"Edit15", Kind::Field, {266, 193, 156, 13}, SlotFont, clBlack},
    {"Edit16", Kind::Field, {266, 206, 156, 13}, SlotFont, clBlue},
    {"Edit17", Kind::Field, {266, 219, 156, 13}, SlotFont, clBlack},
    {"Edit18", Kind::Field, {266, 232, 156, 13}, SlotFont, clBlue},
    {"Edit19", Kind::Field, {266, 245, 156, 13}, SlotFont, clBlack},
    {"Edit20", Kind::Field, {266, 258, 156, 13}, SlotFont, clBlue},
    {"Edit21", Kind::Field, {266, 271, 156, 13}, SlotFont, clBlack},
    {"Edit22", Kind::Field, {266, 284, 156, 13}, SlotFont, clBlue},
    {"Edit23", Kind::Field, {266, 297, 156, 13}, SlotFont, clBlack},
    {"Edit24", Kind::Field, {266, 310, 156, 13}, SlotFont, clBlue},
    {"Edit25", Kind::Field, {266, 323, 156, 13}, SlotFont, clBlack},
    {"Edit26", Kind::Field, {266, 336, 143, 13}, SlotFont, clBlue},
}};
// clang-format on

} // namespace WindowLayout
