// A captured frame: pixels read back from the renderer, and writing them as a PNG file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/// An RGBA picture, 8 bits a channel, rows from the top of the screen down.
struct FrameImage {
    /// Size in pixels.
    int width = 0;
    int height = 0;
    /// width * height * 4 bytes.
    std::vector<std::uint8_t> rgba;

    /// The colour at column `x`, row `y` counted from the top.
    std::array<std::uint8_t, 4> Pixel(int x, int y) const;
};

/// Writes `image` as a PNG file at `path`; throws std::runtime_error naming the path when the
/// image is empty or the file cannot be written.
void WritePng(const FrameImage& image, const std::string& path);

}  // namespace platform
