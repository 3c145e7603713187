// SPDX-License-Identifier: GPL-3.0-or-later
// Between the floor and the program: the empty window with the diary's
// controls as the program lays them out (labels, pictures, the memo, the 26
// slot fields, their fonts) and the program's menu, and nothing else: no
// settings, no page, no lock, no translation. The program's distance to it
// is what its own work at start costs; its distance to the floor, what
// showing those controls costs.
#include "window/ClientArea.h"
#include "window/DeferredIconStyle.h"
#include "window/MainMenu.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char* argv[])
{
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    // The program's style, so that both load the same image readers.
    QApplication::setStyle(new DeferredIconStyle(QApplication::style()));
    QMainWindow window;
    window.setWindowTitle("Commandes");
    new MainMenu(*window.menuBar());
    window.setCentralWidget(new ClientArea(&window));
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);
    window.show();
    return app.exec();
}
