#pragma once

// Table rows of the core tests carry a sentence-like name, which becomes the
// test's name.

#include <gtest/gtest.h>

#include <string>

template <typename Row>
std::string rowName(const ::testing::TestParamInfo<Row> &info)
{
    return info.param.name;
}
