// SPDX-License-Identifier: GPL-3.0-or-later
// Compiled against a library under the window, this must fail: the window's
// headers are not on the include path of the layers below it.
#include "window/MainWindow.h"
