// The minute tick: current-slot highlight, autosave, midnight and reminders.
#include "TForm1.h"

void TForm1::HighlightCurrentSlot() {}
void TForm1::CheckAlarms() {}
void TForm1::Timer1Timer() {}
