// The floor for start-up: an empty main window, built with the same flags as
// the program, that quits when it is first exposed on screen. With the
// argument "text" it shows one line of text: the fonts' own start-up cost,
// which any window with text pays.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QWindow>

namespace
{

class QuitAtFirstExpose : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            QCoreApplication::quit();
        return false;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(445, 391);
    window.setWindowTitle("Vide");
    if (app.arguments().contains("text"))
        window.setCentralWidget(new QLabel("Quotidor, agenda quotidien"));
    window.winId(); // creates the QWindow, which alone receives Expose
    QuitAtFirstExpose quit;
    window.windowHandle()->installEventFilter(&quit);
    window.show();
    return app.exec();
}
