// Class declarations: members declared for lookups by name stay out of loading and copying.
#include "platform/core/reflection.h"
#include "no_references.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/field_types.h"

namespace {

/// A record with one member of every kind.
class Gauge : public platform::Object {
    PLATFORM_CLASS(Gauge, void)
public:
    static void DeclareFields(platform::FieldList<Gauge>& fields) {
        // Five kinds of member are declared here, yet only the `Public` entry is expected to count
        // as data. The others can be found by name but must not be loaded.
        fields.Public("reading", &Gauge::reading)
            .StaticField("made", &Gauge::made)
            .Property("Reading", &Gauge::Reading, &Gauge::Reading)
            .Method("Reset", &Gauge::Reset)
            .Constructor<int>();
    }

    Gauge() = default;
    explicit Gauge(int start) : reading(start) {}

    int Reading() const { return reading; }
    // Shares its name with the getter, so `Property` is handed the same expression twice and each
    // parameter's type picks the overload.
    void Reading(int value) { reading = value; }
    void Reset() { reading = 0; }

    int reading = 0;
    static inline int made = 0;
};

using test_support::NoReferences;

TEST(ReflectionTest, OnlyInstanceFieldsAreLoadedAndCopied) {
    const auto fields = platform::AllFields(Gauge::StaticClass());
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].second->name, "reading");

    Gauge gauge;
    NoReferences reader;
    platform::ReadFields(gauge, {{"reading", 4}}, reader);
    EXPECT_EQ(gauge.reading, 4);
    for (const char* other : {"made", "Reading", "Reset"}) {
        try {
            platform::ReadFields(gauge, {{other, 1}}, reader);
            // Reached only when `ReadFields` returns normally, so a name that is silently accepted
            // fails the test.
            ADD_FAILURE() << other << " was read from scene data";
        } catch (const platform::FieldError& error) {
            // The message ends with the loadable names, so another `Public` field in Gauge would
            // change the expected text.
            EXPECT_EQ(std::string(error.what()), "field \"" + std::string(other) +
                                                     "\": Gauge has no such field (it declares "
                                                     "reading)");
        }
    }
    // A rejected read must not write first: `made` would otherwise be 1.
    EXPECT_EQ(Gauge::made, 0);
}

}  // namespace
