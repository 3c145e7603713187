// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/Random.h"

#include <chrono>
#include <random>
#include <utility>

namespace
{

// Draws random integers through a replaceable source, which ScopedRandom swaps out and puts back;
// the default uses one shared generator that repeats the same sequence in each run until Randomize
// seeds it.
std::mt19937& engine()
{
    static std::mt19937 generator;
    return generator;
}

int draw(int range)
{
    // The distribution needs an upper bound no lower than 0, which range - 1 would break.
    if (range <= 0)
        return 0;
    return std::uniform_int_distribution<int>(0, range - 1)(engine());
}

std::function<int(int)>& source()
{
    static std::function<int(int)> current = draw;
    return current;
}

} // namespace

void Randomize()
{
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count() ^
                       std::chrono::steady_clock::now().time_since_epoch().count();
    engine().seed(static_cast<std::mt19937::result_type>(ticks ^ (ticks >> 32)));
}

int Random(int range)
{
    return source()(range);
}

ScopedRandom::ScopedRandom(std::function<int(int)> replacement)
    : m_previous(std::exchange(source(), std::move(replacement)))
{
}

ScopedRandom::~ScopedRandom()
{
    source() = std::move(m_previous);
}
