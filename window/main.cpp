// Program entry: the application, its French translations, the one window.
#include "Boxes.h"
#include "FrenchTranslation.h"
#include "TForm1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    InstallFrenchTranslation(app);
    QApplication::setApplicationName("Quotidor");
    QApplication::setApplicationDisplayName("Quotidor");

    QtBoxes boxes;
    TForm1 Form1(boxes);
    boxes.setParent(&Form1);
    Form1.show();
    return app.exec();
}
