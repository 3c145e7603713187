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

namespace
{

using WindowLayout::Kind;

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
    NameForAssistiveTools(*widget);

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
    for (const auto& control : WindowLayout::Controls)
        CreateControl(control, this);
}

void ClientArea::setBackground(TColor colour)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(colour));
    setPalette(palette);
}
