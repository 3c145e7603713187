// The day page: moving the displayed page between the fields and its two files.
#include "TForm1.h"

void TForm1::SaveDay() {}
void TForm1::LoadDay() {}
void TForm1::ClearSlots() {}
bool TForm1::AnySlotFilled() const { return false; }
void TForm1::Effacer1Click() {}
void TForm1::Memo1Change() {}
void TForm1::EditChange() {}
void TForm1::connectPageFields() {}
