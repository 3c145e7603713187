#include "SlotClock.h"
