#include "DayFiles.h"
