// Reading and writing one setting of quotidor.ini.
#include "TForm1.h"

void TForm1::WriteDefaultSettings() {}
void TForm1::ReadSetting(const QString&, QString&) {}
void TForm1::WriteSetting(const QString&, const QString&) {}
