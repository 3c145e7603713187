#include "LocaleFormats.h"
