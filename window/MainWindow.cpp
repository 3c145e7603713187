// The window and its controls, menu and connections.
#include "TForm1.h"

#include "Boxes.h"
#include "ClickableLabel.h"
#include "resources/WindowLayout.h"
#include "runtime/ErrorGuard.h"

#include <QApplication>
#include <QIcon>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTimer>
#include <limits>
#include <utility>

namespace
{

using WindowLayout::Kind;

QFont ToQFont(const WindowLayout::Font& font)
{
    QFont result(QString::fromUtf8(font.family));
    result.setPixelSize(font.pixelSize);
    result.setBold(font.bold);
    return result;
}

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

template <typename Widget> Widget* FindControl(QWidget* client, const QString& name)
{
    auto* widget = client->findChild<Widget*>(name, Qt::FindDirectChildrenOnly);
    Q_ASSERT_X(widget, "FindControl", qPrintable(name));
    return widget;
}

} // namespace

TForm1::TForm1(Boxes& boxes, QWidget* parent) : QMainWindow(parent), m_boxes(boxes)
{
    setObjectName("Form1");
    // A fixed single border: title, system menu, minimise and close, no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromUtf8(WindowLayout::Caption));
    const QIcon icon(QString::fromUtf8(WindowLayout::ProgramIcon));
    setWindowIcon(icon);
    QApplication::setWindowIcon(icon);

    createControls();
    createMenu();
    // The window takes the size of the client area plus the menu bar, and
    // keeps it: no resizing, and the window manager offers no maximise.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setFixedSize(sizeHint());
    move(WindowLayout::InitialPosition);
    SetColor(WindowLayout::Background);

    SetErrorReporter([this](const QString& message) { m_boxes.ShowError(message); });
    connectEvents();
    Timer1->start();
}

TForm1::~TForm1()
{
    // Nothing may report into this window once it is gone.
    SetErrorReporter({});
}

void TForm1::createControls()
{
    auto* client = new QWidget(this);
    client->setObjectName("ClientArea");
    client->setFixedSize(WindowLayout::ClientSize);
    client->setAutoFillBackground(true);
    client->setFont(ToQFont(WindowLayout::WindowFont));
    setCentralWidget(client);

    for (const auto& control : WindowLayout::Controls)
        CreateControl(control, client);

    Label7 = FindControl<QLabel>(client, "Label7");
    Label6 = FindControl<QLabel>(client, "Label6");
    Label1 = FindControl<ClickableLabel>(client, "Label1");
    Label2 = FindControl<ClickableLabel>(client, "Label2");
    Label3 = FindControl<ClickableLabel>(client, "Label3");
    Label4 = FindControl<ClickableLabel>(client, "Label4");
    Image1 = FindControl<ClickableLabel>(client, "Image1");
    Image2 = FindControl<ClickableLabel>(client, "Image2");
    Label5 = FindControl<QLabel>(client, "Label5");
    Label34 = FindControl<QLabel>(client, "Label34");
    Memo1 = FindControl<QPlainTextEdit>(client, "Memo1");
    for (int n = 1; n <= kSlotCount; ++n) {
        m_slotLabels.at(n - 1) = FindControl<QLabel>(client, QString("Label%1").arg(n + 7));
        m_edits.at(n - 1) = FindControl<QLineEdit>(client, QString("Edit%1").arg(n));
    }

    setTabOrder(Memo1, Edit(1));
    for (int n = 1; n < kSlotCount; ++n)
        setTabOrder(Edit(n), Edit(n + 1));

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(60000);
    Timer1->setTimerType(Qt::PreciseTimer);
}

void TForm1::createMenu()
{
    QMenuBar* MainMenu1 = menuBar();
    MainMenu1->setObjectName("MainMenu1");
    MainMenu1->setFont(ToQFont(WindowLayout::MenuFont));
    const auto item = [](auto* parent, const char* name, const char* caption) {
        QAction* action = parent->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromUtf8(name));
        return action;
    };

    Effacer1 = item(MainMenu1, "Effacer1", "Effacer");
    Date1 = item(MainMenu1, "Date1", "Date");
    J1 = item(MainMenu1, "J1", "J -");
    Aujourdhui1 = item(MainMenu1, "Aujourdhui1", "Aujourd'hui");
    J2 = item(MainMenu1, "J2", "J +");
    Titre1 = item(MainMenu1, "Titre1", "Titre");

    N1 = MainMenu1->addMenu(" ? ");
    N1->setObjectName("N1");
    Aide1 = item(N1, "Aide1", "Aide");
    Aide1->setShortcut(QKeySequence(Qt::Key_F1));
    // F1 works wherever the focus is in the window.
    Aide1->setShortcutContext(Qt::WindowShortcut);
    Credit1 = item(N1, "Credit1", "Credit");

    toto1 = MainMenu1->addMenu("Option");
    toto1->setObjectName("toto1");
    Couleur1 = item(toto1, "Couleur1", "Couleur");
    Couleurauhazard1 = item(toto1, "Couleurauhazard1", "Couleur au hasard");
    Couleurauhazard1->setCheckable(true);
    PrAlarme1 = item(toto1, "PrAlarme1", "Pré Alarme");
}

void TForm1::connectEvents()
{
    using Handler = void (TForm1::*)();
    const auto run = [this](Handler handler) {
        return guarded([this, handler] { (this->*handler)(); });
    };

    const std::pair<QAction*, Handler> commands[] = {
        {Effacer1, &TForm1::Effacer1Click},
        {Date1, &TForm1::Date1Click},
        {J1, &TForm1::J1Click},
        {Aujourdhui1, &TForm1::Aujourdhui1Click},
        {J2, &TForm1::J2Click},
        {Titre1, &TForm1::Titre1Click},
        {Aide1, &TForm1::Aide1Click},
        {Credit1, &TForm1::Credit1Click},
        {Couleur1, &TForm1::Couleur1Click},
        {PrAlarme1, &TForm1::PrAlarme1Click},
    };
    for (const auto& [action, handler] : commands)
        connect(action, &QAction::triggered, this, run(handler));

    // Qt flips a checkable item before it reports the click. The command sets
    // the check mark itself, so it must find the mark as the user saw it.
    connect(Couleurauhazard1, &QAction::triggered, this, guarded([this] {
                Couleurauhazard1->setChecked(!Couleurauhazard1->isChecked());
                Couleurauhazard1Click();
            }));

    const std::pair<ClickableLabel*, Handler> clicks[] = {
        {Label1, &TForm1::Label1Click}, {Label2, &TForm1::Label2Click},
        {Label3, &TForm1::Label3Click}, {Label4, &TForm1::Label4Click},
        {Image1, &TForm1::Image1Click}, {Image2, &TForm1::Image2Click},
    };
    for (const auto& [label, handler] : clicks)
        connect(label, &ClickableLabel::clicked, this, run(handler));
    connect(Image1, &ClickableLabel::doubleClicked, this, run(&TForm1::Image1DblClick));
    connect(Image2, &ClickableLabel::doubleClicked, this, run(&TForm1::Image2DblClick));

    connect(Timer1, &QTimer::timeout, this, run(&TForm1::Timer1Timer));

    connectPageFields();
    installKeyPreview();
}

void TForm1::SetColor(TColor color)
{
    m_color = color;
    // The labels keep their own backgrounds: only the margins show this colour.
    QWidget* client = centralWidget();
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    client->setPalette(palette);
}

int TForm1::Left() const
{
    return frameGeometry().left();
}
int TForm1::Top() const
{
    return frameGeometry().top();
}
// move() places the frame's top-left corner, the one Left and Top report.
void TForm1::SetLeft(int left)
{
    move(left, Top());
}
void TForm1::SetTop(int top)
{
    move(Left(), top);
}
