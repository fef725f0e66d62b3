/*
 * Reads single pixels from a captured frame and saves it through stb_image_write, whose
 * implementation is compiled here and must be in just one source file.
 */
#include "platform/render/frame_image.h"

#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace platform {

std::array<std::uint8_t, 4> FrameImage::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") is outside the " + std::to_string(width) + "x" +
                                std::to_string(height) + " frame");
    // Widened before multiplying, so large frames do not overflow int. In a frame 4 wide, x 1 and
    // y 2 give (2 * 4 + 1) * 4 = 36.
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(x)) *
                           4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

void WritePng(const FrameImage& image, const std::string& path) {
    // stb gets only a pointer and trusts the sizes, so a short buffer would be read past its end.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        throw std::runtime_error("cannot write screenshot " + path + ": the frame is empty");
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4))
        throw std::runtime_error("cannot write screenshot " + path +
                                 " (is the folder there and writable?)");
}

}  // namespace platform
