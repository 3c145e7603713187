// Title, colour, random colour, lead time and credit commands.
#include "TForm1.h"

void TForm1::ApplyRandomColor() {}
void TForm1::Titre1Click() {}
void TForm1::Credit1Click() {}
void TForm1::Couleur1Click() {}
void TForm1::Couleurauhazard1Click() {}
void TForm1::PrAlarme1Click() {}
