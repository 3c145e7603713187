// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/ClientArea.h"

#include "resources/WindowLayout.h"
#include "window/ClickableLabel.h"
#include "window/ControlNames.h"
#include "window/LayoutFont.h"
#include "window/PageColours.h"
#include "window/QtColors.h"
#include "window/SharpPicture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <limits>
#include <string_view>

namespace
{

using WindowLayout::Controls;
using WindowLayout::Kind;

// The class each kind of row is made as.
template <Kind> struct WidgetOfKind;
template <> struct WidgetOfKind<Kind::Label> {
    using type = QLabel;
};
template <> struct WidgetOfKind<Kind::ClickableLabel> {
    using type = ClickableLabel;
};
template <> struct WidgetOfKind<Kind::Picture> {
    using type = ClickableLabel;
};
template <> struct WidgetOfKind<Kind::Memo> {
    using type = QPlainTextEdit;
};
template <> struct WidgetOfKind<Kind::Field> {
    using type = QLineEdit;
};

// A row of the layout, known to be of that kind.
template <Kind kind> struct Row {
    std::size_t index;
};

// The row of the control of that name, found when the program is compiled:
// a name missing from the layout, or a row of another kind, does not build.
template <Kind kind> consteval Row<kind> Find(std::string_view name)
{
    for (std::size_t index = 0; index < Controls.size(); ++index)
        if (name == Controls[index].name) {
            if (Controls[index].kind != kind)
                throw "the layout's control of that name is of another kind";
            return {index};
        }
    throw "the layout has no control of that name";
}

// Whether the text is the number in decimal, without leading zeros.
consteval bool SpellsNumber(std::string_view text, int number)
{
    char reversed[12]{};
    std::size_t length = 0;
    for (int rest = number; rest > 0; rest /= 10)
        reversed[length++] = static_cast<char>('0' + rest % 10);
    if (text.size() != length)
        return false;
    for (std::size_t at = 0; at < length; ++at)
        if (text[at] != reversed[length - 1 - at])
            return false;
    return true;
}

// The rows of "<prefix><first>" and the Count names numbered after it.
template <Kind kind, std::size_t Count>
consteval std::array<Row<kind>, Count> FindNumbered(std::string_view prefix, int first)
{
    std::array<Row<kind>, Count> rows{};
    for (std::size_t at = 0; at < Count; ++at) {
        const int number = first + static_cast<int>(at);
        bool found = false;
        for (std::size_t index = 0; index < Controls.size() && !found; ++index) {
            const std::string_view name = Controls[index].name;
            if (name.starts_with(prefix) && SpellsNumber(name.substr(prefix.size()), number)) {
                if (Controls[index].kind != kind)
                    throw "the layout's control of that name is of another kind";
                rows[at] = {index};
                found = true;
            }
        }
        if (!found)
            throw "the layout has no control of that name";
    }
    return rows;
}

constexpr auto SlotFieldRows = FindNumbered<Kind::Field, kSlotCount>("Edit", 1);
// The labels before "Label8" are the date page's.
constexpr auto TimeLabelRows = FindNumbered<Kind::Label, kSlotCount>("Label", 8);

using CreatedControls = std::array<QWidget*, Controls.size()>;

template <Kind kind>
typename WidgetOfKind<kind>::type* Take(const CreatedControls& created, Row<kind> row)
{
    using Widget = typename WidgetOfKind<kind>::type;
    Q_ASSERT(qobject_cast<Widget*>(created[row.index]));
    return static_cast<Widget*>(created[row.index]);
}

QLabel* CreateLabel(const WindowLayout::Control& control, QWidget* parent)
{
    QLabel* label = control.kind == Kind::Label ? new QLabel(parent) : new ClickableLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(control.alignment);
    label->setText(QString::fromUtf8(control.caption));
    if (control.picture)
        label->setPixmap(
            SharpPicture(QString::fromUtf8(control.picture), qApp->devicePixelRatio()));
    return label;
}

QPlainTextEdit* CreateMemo(QWidget* parent)
{
    auto* memo = new QPlainTextEdit(parent);
    // Tab goes on to the first slot; the notes hold no tab characters.
    memo->setTabChangesFocus(true);
    // The frame and scroll bars keep the platform's colours, not the window's.
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    memo->setPalette(palette);
    return memo;
}

QLineEdit* CreateField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setFrame(false);
    // Qt's default of 32767 would cut a longer slot text read from a file,
    // and the next save would store it cut.
    field->setMaxLength(std::numeric_limits<int>::max());
    return field;
}

// One control of the layout, as a child of the client area.
QWidget* CreateControl(const WindowLayout::Control& control, QWidget* parent)
{
    QWidget* widget = nullptr;
    switch (control.kind) {
    case Kind::Label:
    case Kind::ClickableLabel:
    case Kind::Picture:
        widget = CreateLabel(control, parent);
        break;
    case Kind::Memo:
        widget = CreateMemo(parent);
        break;
    case Kind::Field:
        widget = CreateField(parent);
        break;
    }
    widget->setObjectName(QString::fromUtf8(control.name));
    widget->setGeometry(control.geometry);
    widget->setFont(ToQFont(control.font));

    // An own background, kept whatever the window's colour; the memo and the
    // fields are written on the white page they lie on.
    if (control.background)
        widget->setAutoFillBackground(true);
    if (control.kind != Kind::Picture)
        PaintControl(*widget, control.color, control.background.value_or(clWhite));

    if (control.hint)
        widget->setToolTip(QString::fromUtf8(control.hint));
    if (control.cursor)
        widget->setCursor(*control.cursor);
    return widget;
}

} // namespace

ClientArea::ClientArea(QWidget* parent) : QWidget(parent)
{
    setObjectName("ClientArea");
    setFixedSize(WindowLayout::ClientSize);
    setAutoFillBackground(true);
    // The controls' font; the menu bar keeps its own.
    setFont(ToQFont(WindowLayout::WindowFont));
    CreatedControls created{};
    for (std::size_t index = 0; index < Controls.size(); ++index)
        created[index] = CreateControl(Controls[index], this);

    for (std::size_t at = 0; at < kSlotCount; ++at) {
        m_slotFields[at] = Take(created, SlotFieldRows[at]);
        m_timeLabels[at] = Take(created, TimeLabelRows[at]);
    }
    m_memo = Take(created, Find<Kind::Memo>("Memo1"));
    m_date = {Take(created, Find<Kind::ClickableLabel>("Label1")),
              Take(created, Find<Kind::ClickableLabel>("Label2")),
              Take(created, Find<Kind::ClickableLabel>("Label3")),
              Take(created, Find<Kind::ClickableLabel>("Label4")),
              Take(created, Find<Kind::Label>("Label5")),
              Take(created, Find<Kind::Label>("Label34"))};
    m_forward = Take(created, Find<Kind::Picture>("Image1"));
    m_back = Take(created, Find<Kind::Picture>("Image2"));
    m_datePage = Take(created, Find<Kind::Label>("Label6"));
    m_slotPage = Take(created, Find<Kind::Label>("Label7"));

    NameForAssistiveTools(*this);
}

void ClientArea::setBackground(TColor colour)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(colour));
    setPalette(palette);
}
