// Telling the OpenGL context's kind and version from its GL_VERSION text.
#include "platform/render/gl_context.h"

#include <gtest/gtest.h>

namespace {

using platform::GlContextVersion;
using platform::ParseGlVersion;

// Checks how GL_VERSION text is parsed into a kind, major and minor version, and how a parsed
// version is compared and named. Each case pairs a text with the values it must give.
struct VersionCase {
    const char* text;
    bool es;
    int major;
    int minor;
};

TEST(GlContextVersion, ReadsTheVersionTextsDriversAndBrowsersGive) {
    const VersionCase cases[] = {
        {"4.5 (Core Profile) Mesa 22.3.6", false, 4, 5},
        {"3.3.0 NVIDIA 535.104.05", false, 3, 3},
        {"4.6.0 Compatibility Profile Context 23.10", false, 4, 6},
        {"OpenGL ES 3.2 Mesa 22.3.6", true, 3, 2},
        {"OpenGL ES 3.0 (WebGL 2.0 (OpenGL ES 3.0 Chromium))", true, 3, 0},
        {"OpenGL ES-CM 1.1 Mesa 22.3.6", true, 1, 1},
        // Unreadable texts give 0.0, which no check accepts.
        {"", false, 0, 0},
        {"OpenGL ES", true, 0, 0},
        {"WebGL 2.0", false, 0, 0},
        {"3", false, 0, 0},
        {"3.", false, 0, 0},
    };
    // Only the first two numbers count, so "3.3.0" gives 3.3. "3." fails for want of a minor
    // number, while "OpenGL ES" keeps its kind even without a version.
    for (const VersionCase& expected : cases) {
        const GlContextVersion version = ParseGlVersion(expected.text);
        EXPECT_EQ(version.es, expected.es) << expected.text;
        EXPECT_EQ(version.major, expected.major) << expected.text;
        EXPECT_EQ(version.minor, expected.minor) << expected.text;
    }
}

TEST(GlContextVersion, ComparesMajorBeforeMinor) {
    const GlContextVersion v33{false, 3, 3};
    EXPECT_TRUE(v33.AtLeast(3, 3));
    EXPECT_TRUE(v33.AtLeast(3, 0));
    // The minor number matters only when the majors are equal: 3.3 passes for 2.9 although 3 is
    // less than 9.
    EXPECT_TRUE(v33.AtLeast(2, 9));
    EXPECT_FALSE(v33.AtLeast(3, 4));
    EXPECT_FALSE(v33.AtLeast(4, 0));
    EXPECT_TRUE((GlContextVersion{false, 4, 0}).AtLeast(3, 3));
    EXPECT_EQ(v33.Name(), "OpenGL 3.3");
    EXPECT_EQ((GlContextVersion{true, 3, 0}).Name(), "OpenGL ES 3.0");
}

}  // namespace
