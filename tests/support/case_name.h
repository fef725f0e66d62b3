// The test name of each case of a parameterised suite: the case's own `name`, so a failure
// says which row of the table it was.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace test_support {

/// Names each case of a parameterised suite after its `name` field.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.name);
    }
};

}  // namespace test_support
