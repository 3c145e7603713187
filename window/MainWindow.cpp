// The window and its controls, menu and connections.
#include "TForm1.h"

#include "ClickableLabel.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

TForm1::TForm1(Boxes& boxes, QWidget* parent) : QMainWindow(parent), m_boxes(boxes)
{
    createControls();
    createMenu();
    connectEvents();
}

TForm1::~TForm1() = default;

void TForm1::createControls() {}
void TForm1::createMenu() {}
void TForm1::connectEvents()
{
    connectPageFields();
    installKeyPreview();
}

void TForm1::SetColor(TColor color) { m_color = color; }
int TForm1::Left() const { return frameGeometry().left(); }
int TForm1::Top() const { return frameGeometry().top(); }
void TForm1::SetLeft(int left) { move(left, Top()); }
void TForm1::SetTop(int top) { move(Left(), top); }
