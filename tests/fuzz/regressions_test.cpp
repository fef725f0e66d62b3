// Every input a fuzzer once failed on is kept under fuzz/regressions/<entry point>/ and fed to
// the same entry point again here, without libFuzzer: each must pass now.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "case_name.h"
#include "entry_points.h"

namespace {

const std::filesystem::path kRegressions =
    std::filesystem::path(PROSPECTOR_FUZZ_DIR) / "regressions";

/// The entry points that have inputs kept.
std::vector<fuzz::EntryPoint> WithRegressions() {
    std::vector<fuzz::EntryPoint> entries;
    for (const fuzz::EntryPoint& entry : fuzz::EntryPoints())
        if (std::filesystem::is_directory(kRegressions / entry.name)) entries.push_back(entry);
    return entries;
}

class FuzzRegressions : public ::testing::TestWithParam<fuzz::EntryPoint> {};

TEST_P(FuzzRegressions, EveryKeptInputPasses) {
    const fuzz::EntryPoint& entry = GetParam();
    const std::filesystem::path folder = kRegressions / entry.name;
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        if (item.is_regular_file()) files.push_back(item.path());
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> input((std::istreambuf_iterator<char>(in)), {});
        try {
            entry.run(input);
        } catch (const std::exception& error) {
            ADD_FAILURE() << file.filename().string() << ": " << error.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, FuzzRegressions, ::testing::ValuesIn(WithRegressions()),
                         test_support::CaseName());

}  // namespace
