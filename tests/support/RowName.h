// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cctype>
#include <gtest/gtest.h>
#include <string>
#include <tuple>

// A GoogleTest name from any text: each character other than a letter or a
// digit becomes "_".
inline std::string TestNameOf(std::string text)
{
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return text;
}

// The name of a row of a parameterised table, from its `name` field, which
// says what the row checks: INSTANTIATE_TEST_SUITE_P(..., RowName()).
struct RowName {
    template <typename Row> std::string operator()(const ::testing::TestParamInfo<Row>& info) const
    {
        return TestNameOf(info.param.name);
    }
};

// The same for ::testing::Combine of two tables: both names, joined by "_".
struct RowPairName {
    template <typename Pair>
    std::string operator()(const ::testing::TestParamInfo<Pair>& info) const
    {
        return TestNameOf(std::string(std::get<0>(info.param).name) + "_" +
                          std::get<1>(info.param).name);
    }
};
