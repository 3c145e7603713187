// Keys the window sees first: F2, and Up, Down and Enter through the slots.
#include "TForm1.h"

void TForm1::FormKeyDown(int, Qt::KeyboardModifiers) {}
bool TForm1::eventFilter(QObject* watched, QEvent* event) { return QMainWindow::eventFilter(watched, event); }
void TForm1::installKeyPreview() {}
