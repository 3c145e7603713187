// Start-up and shutdown of the window.
#include "TForm1.h"

void TForm1::FormShow() {}
bool TForm1::FormClose() { return true; }
void TForm1::showEvent(QShowEvent* event) { QMainWindow::showEvent(event); }
void TForm1::closeEvent(QCloseEvent* event) { QMainWindow::closeEvent(event); }
