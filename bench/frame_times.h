// The spread of a benchmark's frame times, kept beside Google Benchmark's mean.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace bench_support {

/// The spread of the frame times of a run, in a histogram of whole microseconds, so that the
/// frame in which a burst of work lands shows beside the mean without storing every frame.
class FrameTimes {
public:
    /// Runs `frame` and counts its duration.
    template <typename Frame>
    void Time(Frame&& frame) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
        ++bins_[static_cast<std::size_t>(std::clamp<long long>(micros, 0, kBins - 1))];
        ++count_;
    }
    /// The duration, in microseconds, that `share` (0 to 1) of the frames took at most; frames of
    /// kBins microseconds or more count as kBins - 1.
    double Percentile(double share) const {
        const double wanted = share * static_cast<double>(count_);
        double seen = 0.0;
        for (std::size_t i = 0; i < bins_.size(); ++i) {
            seen += static_cast<double>(bins_[i]);
            if (seen >= wanted && seen > 0.0) return static_cast<double>(i);
        }
        return 0.0;
    }

private:
    static constexpr long long kBins = 10000;
    std::array<std::uint32_t, kBins> bins_{};
    std::uint64_t count_ = 0;
};

}  // namespace bench_support
