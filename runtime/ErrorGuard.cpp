#include "ErrorGuard.h"
