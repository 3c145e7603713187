// Commands that change the displayed day, and the date-entry box.
#include "TForm1.h"

void TForm1::Image1Click() {}
void TForm1::Image1DblClick() {}
void TForm1::Image2Click() {}
void TForm1::Image2DblClick() {}
void TForm1::J1Click() {}
void TForm1::J2Click() {}
void TForm1::Aujourdhui1Click() {}
void TForm1::Aide1Click() {}
void TForm1::Label1Click() {}
void TForm1::Label2Click() {}
void TForm1::Date1Click() {}
void TForm1::Label3Click() {}
void TForm1::Label4Click() {}
