// Lookups of declared members and classes by name.
#include "framework/extensions/reflection_extensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "framework/game_state/game_system.h"
#include "platform/graphics/camera.h"

namespace {

using Vennor::ReflectionExtensions;

/// A system declaring a member of every kind; its subclass shadows and adds some.
class ProbeBase : public Vennor::GameSystem {
    PLATFORM_CLASS(ProbeBase, Vennor::GameSystem)
public:
    // The quoted strings are the names the tests look up. Level and Created are overloaded, so
    // each is passed twice: the parameter types of Property select the getter first and the setter
    // second.
    static void DeclareFields(platform::FieldList<ProbeBase>& fields) {
        fields.Protected("level", &ProbeBase::level)
            .StaticField("created", &ProbeBase::created)
            .Property("Level", &ProbeBase::Level, &ProbeBase::Level)
            .Property("Created", &ProbeBase::Created, &ProbeBase::Created)
            .Method("Scale", &ProbeBase::Scale)
            .Method("Describe", &ProbeBase::Describe)
            .Method("Reset", &ProbeBase::Reset);
    }

    // Also runs for every Probe, so a test that relies on the count has to set it first.
    ProbeBase() { ++created; }

    int Level() const { return level; }
    /// Negative levels are stored as 0, so a test sees the setter run.
    void Level(int value) { level = std::max(0, value); }
    static int Created() { return created; }
    static void Created(int value) { created = value; }

protected:
    // The initial 1 shows up in the expected text "base at 1".
    int level = 1;

private:
    // One counter for the whole process, shared with Probe and carried over from test to test.
    static inline int created = 0;

    // Private, yet callable by name, because DeclareFields is a member and may take its address.
    float Scale(int factor, float offset) const {
        return static_cast<float>(level * factor) + offset;
    }
    // Not virtual: Probe's version wins in a lookup by name because it is declared nearer, not
    // because it overrides this one.
    std::string Describe() const { return "base at " + std::to_string(level); }
    static void Reset() { created = 0; }
};

class Probe : public ProbeBase {
    PLATFORM_CLASS(Probe, ProbeBase)
public:
    // Lists only what Probe adds or shadows; level, Scale and Reset are found through ProbeBase.
    // Name gets no setter, which makes it read-only. The default constructor is not listed, yet it
    // is available, as the constructor list in the fault messages below shows.
    static void DeclareFields(platform::FieldList<Probe>& fields) {
        fields.Private("secret", &Probe::secret)
            .Property("Name", &Probe::Name)
            .Method("Describe", &Probe::Describe)
            .Method("Rename", &Probe::Rename)
            .Constructor<int, std::string>();
    }

    Probe() = default;
    // A base member cannot appear in this initializer list, so level is assigned in the body,
    // after ProbeBase has set it to 1. The value is stored directly, without the setter's lower
    // limit of 0.
    Probe(int startLevel, std::string startName) : name(std::move(startName)) {
        level = startLevel;
    }

    const std::string& Name() const { return name; }

private:
    float secret = 2.5f;
    std::string name = "probe";

    std::string Describe() const { return name + " at " + std::to_string(level); }
    void Rename(const std::string& newName) { name = newName; }
};

// Has no PLATFORM_CLASS, so TypeName has to fall back to the C++ type name.
struct Undeclared {};

// Each lookup starts at Probe and moves towards its bases. The owner of the result tells which
// class's declaration was found, and nullptr stands for no match.
TEST(ReflectionExtensionsTest, LookupsTakeTheNearestDeclarationOfTheRightKind) {
    const auto& probe = Probe::StaticClass();
    const auto& base = ProbeBase::StaticClass();
    struct Case {
        std::string name;
        bool isStatic;
        const platform::ClassInfo* owner;
    };
    // The name alone is not enough: created and level each appear twice to show that the static
    // flag must match too. The player field comes from two levels above Probe.
    const Case fields[] = {
        {"secret", false, &probe},
        {"level", false, &base},
        {"player", false, &Vennor::GameSystem::StaticClass()},
        {"created", true, &base},
        {"created", false, nullptr},
        {"level", true, nullptr},
        {"nothing", false, nullptr},
    };
    for (const Case& c : fields) {
        const auto found = ReflectionExtensions::GetFieldRecursive(probe, c.name, c.isStatic);
        // A miss is mapped to nullptr, so hits and misses go through the same comparison.
        EXPECT_EQ(found ? found->owner : nullptr, c.owner) << c.name << " static " << c.isStatic;
    }
    const Case properties[] = {
        {"Name", false, &probe},     {"Level", false, &base},  {"Created", true, &base},
        {"Created", false, nullptr}, {"Level", true, nullptr},
    };
    for (const Case& c : properties) {
        const auto found = ReflectionExtensions::GetPropertyRecursive(probe, c.name, c.isStatic);
        EXPECT_EQ(found ? found->owner : nullptr, c.owner) << c.name << " static " << c.isStatic;
    }
}

TEST(ReflectionExtensionsTest, FieldsAreFetchedFromTheObjectOrStaticallyFromTheType) {
    Probe probe;
    // FetchField gives a reference, so assigning to it writes the private member itself.
    ReflectionExtensions::FetchField<float>(probe, "secret") = 4.0f;
    ReflectionExtensions::FetchField<std::int32_t>(probe, "level") = 3;
    EXPECT_FLOAT_EQ(ReflectionExtensions::FetchField<float>(probe, "secret"), 4.0f);
    EXPECT_EQ(probe.Level(), 3);
    // The value comes back as JSON, so the caller does not name a C++ type.
    EXPECT_EQ(ReflectionExtensions::FetchFieldValue(probe, "secret"), nlohmann::json(4.0f));

    // Earlier tests and the probe above have already raised the count. After this reset the block
    // below makes exactly one Probe, which leaves 1.
    ProbeBase::Created(0);
    { Probe made; }
    const platform::ClassInfo& type = Probe::StaticClass();
    // The search starts at Probe and still reaches the static field that ProbeBase declares.
    EXPECT_EQ(ReflectionExtensions::FetchField<std::int32_t>(type, "created"), 1);
    ReflectionExtensions::FetchField<std::int32_t>(type, "created") = 7;
    EXPECT_EQ(ProbeBase::Created(), 7);
    EXPECT_EQ(ReflectionExtensions::FetchFieldValue(type, "created"), nlohmann::json(7));
}

TEST(ReflectionExtensionsTest, PropertiesGoThroughTheirGetterAndSetter) {
    Probe probe(2, "drill");
    EXPECT_EQ(std::any_cast<int>(ReflectionExtensions::FetchProperty(probe, "Level")), 2);
    // Name returns a const reference, but std::any holds a plain copy, so the cast asks for
    // std::string.
    EXPECT_EQ(std::any_cast<std::string>(ReflectionExtensions::FetchProperty(probe, "Name")),
              "drill");

    // The setter stores max(0, -5) = 0; a direct write to the field would leave -5.
    ReflectionExtensions::SetProperty(probe, "Level", -5);
    EXPECT_EQ(probe.Level(), 0) << "the setter's rule applies";

    const platform::ClassInfo& type = Probe::StaticClass();
    ReflectionExtensions::SetProperty(type, "Created", 11);
    EXPECT_EQ(ProbeBase::Created(), 11);
    EXPECT_EQ(std::any_cast<int>(ReflectionExtensions::FetchProperty(type, "Created")), 11);
}

TEST(ReflectionExtensionsTest, MethodsAreCalledWithTheirArgumentsAndGiveTheirResult) {
    Probe probe(3, "drill");
    ProbeBase base;

    // Level 3 times factor 2 plus 0.5 gives 6.5. The f suffix matters, since a double is refused
    // where Scale takes a float.
    const std::any scaled = ReflectionExtensions::CallMethod(probe, "Scale", {2, 0.5f});
    EXPECT_FLOAT_EQ(std::any_cast<float>(scaled), 6.5f);
    EXPECT_EQ(std::any_cast<std::string>(ReflectionExtensions::CallMethod(probe, "Describe")),
              "drill at 3")
        << "the subclass's method hides the base's";
    EXPECT_EQ(std::any_cast<std::string>(ReflectionExtensions::CallMethod(base, "Describe")),
              "base at 1");

    // The std::string is spelled out because std::any would store a bare literal as const char*.
    // Rename returns void, which arrives as an empty std::any.
    const std::any nothing =
        ReflectionExtensions::CallMethod(probe, "Rename", {std::string("scanner")});
    EXPECT_FALSE(nothing.has_value());
    EXPECT_EQ(probe.Name(), "scanner");

    // A known non-zero start, so the 0 checked below has to come from Reset.
    ProbeBase::Created(4);
    EXPECT_FALSE(ReflectionExtensions::CallMethod(Probe::StaticClass(), "Reset").has_value());
    EXPECT_EQ(ProbeBase::Created(), 0);
}

TEST(ReflectionExtensionsTest, InstancesAreCreatedByTheConstructorMatchingTheArguments) {
    const platform::ClassInfo& type = Probe::StaticClass();
    // The argument types, int and std::string, select the constructor. The variable made keeps the
    // object alive while the raw pointer below is in use.
    const auto made = ReflectionExtensions::CreateInstance(type, {4, std::string("rig")});
    const auto* probe = dynamic_cast<Probe*>(made.get());
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->Level(), 4);
    EXPECT_EQ(probe->Name(), "rig");

    // Without arguments the default constructor runs and the name keeps its initial value.
    const auto plain = ReflectionExtensions::CreateInstance(type);
    ASSERT_NE(dynamic_cast<Probe*>(plain.get()), nullptr);
    EXPECT_EQ(dynamic_cast<Probe*>(plain.get())->Name(), "probe");

    // A class can also be given by its registered name, without its ClassInfo at hand.
    const auto camera = ReflectionExtensions::CreateInstance("Camera");
    EXPECT_NE(dynamic_cast<platform::Camera*>(camera.get()), nullptr);
}

// Compares whole messages, so any change of wording has to be repeated here. They name the class
// the lookup started from, not the declaring one: Scale belongs to ProbeBase but is reported as
// Probe::Scale.
TEST(ReflectionExtensionsTest, FaultsNameTheClassTheMemberAndTheArgument) {
    Probe probe;
    const platform::ClassInfo& type = Probe::StaticClass();
    struct Case {
        const char* what;
        std::function<void()> run;
        std::string message;
    };
    using R = ReflectionExtensions;
    // The lambdas capture probe and type by reference and run only in the loop below.
    const Case cases[] = {
        {"missing field", [&] { R::FetchField<float>(probe, "missing"); },
         "Probe declares no field \"missing\""},
        {"instance field as static", [&] { R::FetchField<float>(type, "secret"); },
         "Probe declares no static field \"secret\""},
        {"wrong field type", [&] { R::FetchField<int>(probe, "secret"); },
         "field \"secret\" of Probe holds float, not int"},
        {"wrong static field type", [&] { R::FetchField<float>(type, "created"); },
         "static field \"created\" of Probe holds int, not float"},
        {"missing property", [&] { R::FetchProperty(probe, "Depth"); },
         "Probe declares no property \"Depth\""},
        {"static property on an object", [&] { R::FetchProperty(probe, "Created"); },
         "Probe declares no property \"Created\""},
        {"read-only property", [&] { R::SetProperty(probe, "Name", std::string("x")); },
         "property Probe::Name is read-only"},
        {"property value of another type", [&] { R::SetProperty(probe, "Level", 1.0f); },
         "value for property Probe::Level is float, expected int"},
        {"missing method", [&] { R::CallMethod(probe, "Dig"); },
         "Probe declares no method \"Dig\""},
        {"instance method as static", [&] { R::CallMethod(type, "Scale"); },
         "Probe declares no static method \"Scale\""},
        {"too few arguments", [&] { R::CallMethod(probe, "Scale", {2}); },
         "Probe::Scale takes 2 arguments, got 1"},
        {"argument of another type",
         [&] {
             // Without the f suffix 0.5 is a double, and no conversion to float is made. The
             // message counts arguments from 1, so this is argument 2.
             R::CallMethod(probe, "Scale", {2, 0.5});
         },
         "argument 2 of Probe::Scale is double, expected float"},
        {"empty argument", [&] { R::CallMethod(probe, "Rename", {std::any()}); },
         "argument 1 of Probe::Rename is nothing, expected std::string"},
        {"constructor not declared", [&] { R::CreateInstance(type, {std::string("x")}); },
         "Probe declares no constructor (std::string) (it has (), (int, std::string))"},
        {"no default constructor", [&] { R::CreateInstance(Vennor::GameSystem::StaticClass()); },
         "GameSystem declares no constructor () (it has none)"},
        {"unknown class", [&] { R::CreateInstance("NoSuchClass"); },
         "no class named \"NoSuchClass\" is registered"},
    };
    for (const Case& c : cases) {
        // A plain EXPECT_THROW would not compare the text, hence the catch. An exception outside
        // std::logic_error escapes the loop and fails the test.
        try {
            c.run();
            // Reached only if the call returns normally; without this line a missing error would
            // pass unnoticed.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const std::logic_error& error) {
            EXPECT_EQ(error.what(), c.message) << c.what;
        }
    }
}

// The declared name carries no namespace, while the fallback for Undeclared shows the anonymous
// one.
TEST(ReflectionExtensionsTest, TypeNamesPreferTheDeclaredName) {
    EXPECT_EQ(ReflectionExtensions::TypeName<Probe>(), "Probe");
    EXPECT_EQ(ReflectionExtensions::TypeName<Undeclared>(), "(anonymous namespace)::Undeclared");
    EXPECT_EQ(ReflectionExtensions::TypeName<std::string>(), "std::string");
}

}  // namespace
