#include "window/ClientArea.h"

#include "resources/WindowLayout.h"
#include "window/ClickableLabel.h"
#include "window/LayoutFont.h"
#include "window/QtColors.h"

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
        label->setPixmap(QPixmap(QString::fromUtf8(control.picture)));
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
    QPalette::ColorRole textRole = QPalette::WindowText;
    switch (control.kind) {
    case Kind::Label:
    case Kind::ClickableLabel:
    case Kind::Picture:
        widget = CreateLabel(control, parent);
        break;
    case Kind::Memo:
        widget = CreateMemo(parent);
        textRole = QPalette::Text;
        break;
    case Kind::Field:
        widget = CreateField(parent);
        textRole = QPalette::Text;
        break;
    }
    widget->setObjectName(QString::fromUtf8(control.name));
    widget->setGeometry(control.geometry);
    widget->setFont(ToQFont(control.font));

    QPalette palette = widget->palette();
    palette.setColor(textRole, ToQColor(control.color));
    if (control.background) {
        // An own background, kept whatever the window's colour.
        palette.setColor(QPalette::Window, ToQColor(*control.background));
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);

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
