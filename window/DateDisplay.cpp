// Date display: the five date captions and the holiday line.
#include "TForm1.h"

void TForm1::ShowDate() {}
void TForm1::ShowHoliday() {}
