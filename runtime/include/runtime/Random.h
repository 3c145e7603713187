// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

// Re-seeds the generator from the clock.
void Randomize();
// Uniform over 0 to range - 1.
int Random(int range);

// Replaces the generator for as long as the object lives (tests): the source
// gets the range and gives the draw.
class ScopedRandom
{
public:
    explicit ScopedRandom(std::function<int(int)> source);
    ~ScopedRandom();
    ScopedRandom(const ScopedRandom&) = delete;
    ScopedRandom& operator=(const ScopedRandom&) = delete;

private:
    std::function<int(int)> m_previous;
};
