// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLibrary>

// Libraries that most runs never use (the sound, the search index) are
// loaded when first needed, with only their header compiled in: this finds
// one of their functions, typed as the header declares it, and says whether
// it is there.
template <typename Function>
bool ResolveFunction(QLibrary& library, Function& function, const char* name)
{
    function = reinterpret_cast<Function>(library.resolve(name));
    return function != nullptr;
}
