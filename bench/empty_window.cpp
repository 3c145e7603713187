// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for start-up: an empty main window of the program's size with a
// menu bar, built with the same flags as the program. It shows nothing else
// and reads no file; what it costs, every Qt window with a menu costs. Like
// the program it keeps its menu bar in the window, so the floor pays no
// D-Bus question about a global menu that the program does not ask either.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char* argv[])
{
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Vide");
    window.menuBar()->addMenu("Fichier")->addAction("Quitter", &app, &QApplication::quit);
    window.menuBar()->addMenu("Aide");
    window.setFixedSize(445, 391);
    window.show();
    return app.exec();
}
