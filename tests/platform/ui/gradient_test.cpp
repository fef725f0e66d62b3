// Colour gradients: evaluation between and beyond keys, and reading them from scene data.
#include "platform/ui/gradient.h"
#include "no_references.h"

#include <gtest/gtest.h>

namespace {

using platform::Color;
using platform::Gradient;

using test_support::NoReferences;

// Goes through the registered field type, as reflected data does, and lets its exceptions out to
// the caller. BadKeysAreNamed depends on that.
Gradient Read(const std::string& text) {
    Gradient gradient;
    NoReferences reader;
    platform::FieldTypeOf<Gradient>::Get().Read(&gradient, nlohmann::json::parse(text), reader);
    return gradient;
}

void ExpectColor(const Color& expected, const Color& actual) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(expected[i], actual[i], 1e-5f) << "channel " << i;
}

TEST(GradientTest, EvaluatesBetweenKeysAndClampsBeyondThem) {
    // The first key sits at 0.2 so that clamping also shows at 0.0, inside the normal range.
    // Between keys all four channels blend: 0.4 is (0.4 - 0.2) / (0.6 - 0.2) = 0.5 of the way,
    // which gives (0.5, 0.5, 0, 0.5), alpha included.
    const Gradient gradient(
        {{0.2f, Color(1, 0, 0, 0)}, {0.6f, Color(0, 1, 0, 1)}, {1.0f, Color(0, 0, 1, 1)}});
    const struct {
        float t;
        Color expected;
    } cases[] = {
        {-3.0f, Color(1, 0, 0, 0)}, {0.0f, Color(1, 0, 0, 0)},
        {0.2f, Color(1, 0, 0, 0)},  {0.4f, Color(0.5f, 0.5f, 0, 0.5f)},
        {0.6f, Color(0, 1, 0, 1)},  {0.8f, Color(0, 0.5f, 0.5f, 1)},
        {1.0f, Color(0, 0, 1, 1)},  {7.0f, Color(0, 0, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        ExpectColor(c.expected, gradient.Evaluate(c.t));
    }
}

TEST(GradientTest, NoKeysIsWhiteAndOneKeyIsItsColour) {
    ExpectColor(Color(1.0f), Gradient().Evaluate(0.5f));
    const Gradient single({{0.5f, Color(0.1f, 0.2f, 0.3f, 0.4f)}});
    // The only key is at 0.5, so these two calls ask on either side of it.
    ExpectColor(Color(0.1f, 0.2f, 0.3f, 0.4f), single.Evaluate(0.0f));
    ExpectColor(Color(0.1f, 0.2f, 0.3f, 0.4f), single.Evaluate(1.0f));
}

TEST(GradientTest, ReadsFromSceneDataAndWritesTheSame) {
    const std::string text =
        R"([{"time":0.0,"color":[1.0,0.0,0.0,1.0]},{"time":1.0,"color":[0.0,0.0,1.0,0.5]}])";
    const Gradient gradient = Read(text);
    // Half way, alpha is (1.0 + 0.5) / 2 = 0.75.
    ExpectColor(Color(0.5f, 0, 0.5f, 0.75f), gradient.Evaluate(0.5f));
    // Compared as parsed JSON, so spacing and the order of members do not matter. The numbers must
    // be equal, which works because 0, 0.5 and 1 are exact in a float.
    EXPECT_EQ(nlohmann::json::parse(text), platform::FieldTypeOf<Gradient>::Get().Write(&gradient));
}

TEST(GradientTest, BadKeysAreNamed) {
    const struct {
        const char* data;
        // Only a part of the error text: the check below searches for it, so the reader may put
        // more before or after it. The index in "key [1]" counts from zero.
        const char* message;
    } cases[] = {
        {R"({"time":0})", "expected an array of gradient keys"},
        {R"([{"time":0,"color":[1,1,1,1]}, 3])",
         "key [1]: expected an object of \"time\" and \"color\""},
        {R"([{"color":[1,1,1,1]}])", "key [0]: expected an object"},
        {R"([{"time":0,"color":[1,1,1,1],"alpha":1}])", "key [0]: expected an object"},
        {R"([{"time":"a","color":[1,1,1,1]}])", "key [0]: expected a number"},
        {R"([{"time":0,"color":[1,1,1]}])", "key [0]: expected an array of 4 numbers"},
        {R"([{"time":1.5,"color":[1,1,1,1]}])", "key [0]: time 1.500000 is outside 0..1"},
        {R"([{"time":0.5,"color":[1,1,1,1]},{"time":0.25,"color":[1,1,1,1]}])",
         "key [1]: time 0.250000 comes before the key above it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        try {
            Read(c.data);
            // ADD_FAILURE records the failure and goes on, so the remaining rows still run; FAIL
            // would leave the test here. An exception of a type other than FieldError is not
            // caught and ends the test.
            ADD_FAILURE() << "no error";
        } catch (const platform::FieldError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

}  // namespace
