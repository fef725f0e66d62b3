// The asset library: one object per path, references between assets, template files, and the
// messages of faulty files, after which nothing half-read is kept.
#include "platform/scene/assets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/field_types.h"
#include "platform/scene/template.h"

namespace {

using platform::AssetLibrary;
using platform::ContentError;
using platform::Template;

/// One level of a price list, stored inline.
struct PriceStep {
    PLATFORM_RECORD(PriceStep)
public:
    int cost = 0;
    float value = 0.0f;
    static void DeclareFields(platform::FieldList<PriceStep>& fields) {
        fields.Public("cost", &PriceStep::cost).Public("value", &PriceStep::value);
    }
};

/// A configuration asset that refers to others of its kind.
class PriceTable : public platform::Object {
    PLATFORM_CLASS(PriceTable, void)
public:
    int baseCost = 0;
    std::vector<PriceStep> steps;
    // Points at another asset without owning it; in a file the value is that asset's path or null.
    PriceTable* next = nullptr;
    std::vector<PriceTable*> parts;
    static void DeclareFields(platform::FieldList<PriceTable>& fields) {
        // The names are the keys of an asset file's "fields". Their order shows in the "it
        // declares baseCost, steps, next, parts" part of an expected message, so reordering or
        // adding a field changes that test.
        fields.Public("baseCost", &PriceTable::baseCost)
            .Public("steps", &PriceTable::steps)
            .Public("next", &PriceTable::next)
            .Public("parts", &PriceTable::parts);
    }
};
// Registration is what lets a file name the class as its "type"; a name that is not registered
// gives the unknown asset class error.
PLATFORM_REGISTER(PriceTable);

/// Another asset class, to be asked for where a PriceTable is wanted.
class OtherAsset : public platform::Object {
    PLATFORM_CLASS(OtherAsset, void)
};
PLATFORM_REGISTER(OtherAsset);

/// A content folder of its own, filled by each test.
class AssetLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(root / "config"); }
    void TearDown() override { std::filesystem::remove_all(root); }

    // Folders are not created, so the path must lie in the root or in config. The temporary stream
    // closes at the end of the statement, so the text is on disk before a test loads it.
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(root / path) << text;
    }
    // Success returns a text that no expected message starts with, so a missing error shows up as
    // a plain mismatch. Exceptions other than ContentError pass through and fail the test.
    std::string LoadError(const std::string& path) {
        try {
            library.Load(path);
        } catch (const ContentError& error) {
            return error.what();
        }
        return "(loaded without error)";
    }

    // The process id keeps test processes that run at the same time out of each other's folder.
    // Declared before the library, which is built from it.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("assets_test_" + std::to_string(::getpid()));
    AssetLibrary library{root};
};

TEST_F(AssetLibraryTest, SamePathGivesTheSameObject) {
    Write("config/a.json", R"({"type": "PriceTable", "fields": {"baseCost": 10,
        "steps": [{"cost": 0, "value": 1.5}, {"cost": 10, "value": 2}]}})");
    Write("config/b.json", R"({"type": "PriceTable"})");
    PriceTable& a = library.Load<PriceTable>("config/a.json");
    EXPECT_EQ(a.baseCost, 10);
    ASSERT_EQ(a.steps.size(), 2u);
    EXPECT_FLOAT_EQ(a.steps[0].value, 1.5f);
    EXPECT_EQ(a.steps[1].cost, 10);
    EXPECT_EQ(&library.Load("config/a.json"), &a);
    // The path is normalised before the lookup: dropping "." and resolving "config/.." gives
    // "config/a.json" again, so no second object is made.
    EXPECT_EQ(&library.Load("./config/../config/a.json"), &a);
    EXPECT_EQ(library.Find("config/a.json"), &a);
    EXPECT_NE(&library.Load("config/b.json"), &a);
    EXPECT_EQ(library.Count(), 2u);
    // A later change to the file is not read again: the cached object stands for the path.
    Write("config/a.json", R"({"type": "PriceTable", "fields": {"baseCost": 99}})");
    EXPECT_EQ(library.Load<PriceTable>("config/a.json").baseCost, 10);
}

TEST_F(AssetLibraryTest, AssetsReferToAssetsEvenInACycle) {
    Write("config/a.json", R"({"type": "PriceTable", "fields": {"next": "config/b.json",
        "parts": ["config/b.json", "config/c.json"]}})");
    // Closes the circle: b asks for a while a is still being read, so it has to get the object
    // already under way. Reading the file again would never end.
    Write("config/b.json", R"({"type": "PriceTable", "fields": {"next": "config/a.json"}})");
    Write("config/c.json", R"({"type": "PriceTable", "fields": {"next": null}})");
    PriceTable& a = library.Load<PriceTable>("config/a.json");
    PriceTable& b = library.Load<PriceTable>("config/b.json");
    EXPECT_EQ(a.next, &b);
    EXPECT_EQ(b.next, &a);
    EXPECT_EQ(a.parts, (std::vector<PriceTable*>{&b, &library.Load<PriceTable>("config/c.json")}));
    EXPECT_EQ(library.Load<PriceTable>("config/c.json").next, nullptr);
}

TEST_F(AssetLibraryTest, TemplateFileHoldsATreeWithReferencesIntoIt) {
    Write("config/table.json", R"({"type": "PriceTable", "fields": {"baseCost": 3}})");
    Write("coin.json",
          R"({"type": "Template", "object": {"tag": "Coin", "children": [{"name": "Face"}]}})");
    Template& coin = library.Load<Template>("coin.json");
    // The object in the file has no name, so it takes that of the file, coin.json without its
    // ending.
    EXPECT_EQ(coin.Root().Name(), "coin");
    EXPECT_EQ(coin.Root().Tag(), "Coin");
    EXPECT_NE(coin.Root().FindChild("Face"), nullptr);
    EXPECT_EQ(coin.Root().GetScene(), nullptr);
    EXPECT_EQ(&library.Load("coin.json"), &coin);
}

// a leads to b, and b back to a and on to c, where "ten" is no integer. The message gathers one
// part per file on the way down. a and b are sound themselves but are dropped too, since they
// would otherwise stay behind with references from a failed load.
TEST_F(AssetLibraryTest, FailedLoadKeepsNothingItRead) {
    Write("config/a.json", R"({"type": "PriceTable", "fields": {"next": "config/b.json"}})");
    Write(
        "config/b.json",
        R"({"type": "PriceTable", "fields": {"next": "config/a.json", "parts": ["config/c.json"]}})");
    Write("config/c.json", R"({"type": "PriceTable", "fields": {"baseCost": "ten"}})");
    EXPECT_THAT(
        LoadError("config/a.json"),
        ::testing::StartsWith(
            R"(config/a.json: PriceTable, field "next": config/b.json: PriceTable, field "parts": [0]: config/c.json: PriceTable, field "baseCost": expected an integer)"));
    EXPECT_EQ(library.Count(), 0u);
    EXPECT_EQ(library.Find("config/b.json"), nullptr);

    // With c mended, a is read from disk again; had a or b stayed cached, this load would return
    // the earlier, incomplete object.
    Write("config/c.json", R"({"type": "PriceTable", "fields": {"baseCost": 10}})");
    EXPECT_EQ(library.Load<PriceTable>("config/a.json").next->parts[0]->baseCost, 10);
    EXPECT_EQ(library.Count(), 3u);
}

TEST_F(AssetLibraryTest, EachFaultNamesTheFileAndThePlace) {
    Write("config/other.json", R"({"type": "OtherAsset"})");
    struct Case {
        const char* what;
        std::string text;
        std::string message;  // the message starts so
    };
    const Case cases[] = {
        {"bad JSON", "{\"type\": \"PriceTable\",\n \"fields\": {\"baseCost\": 1\n}",
         "config/x.json:3:2: invalid JSON: syntax error while parsing object"},
        {"not an asset", R"([1, 2])",
         R"(config/x.json: expected an object {"type": "ClassName", "fields": {...}})"},
        {"unknown class", R"({"type": "NoSuchConfig"})",
         R"(config/x.json: unknown asset class "NoSuchConfig")"},
        {"unknown key", R"({"type": "PriceTable", "feilds": {}})",
         R"(config/x.json: unknown key "feilds" (an asset file has "type" and "fields"))"},
        {"unknown field", R"({"type": "PriceTable", "fields": {"baseCots": 1}})",
         R"(config/x.json: PriceTable, field "baseCots": PriceTable has no such field (it declares baseCost, steps, next, parts))"},
        {"wrong type in a record",
         R"({"type": "PriceTable", "fields": {"steps": [{"cost": 1}, {"value": "x"}]}})",
         R"(config/x.json: PriceTable, field "steps": [1]: value: expected a number, got string "x")"},
        {"asset of another class",
         R"({"type": "PriceTable", "fields": {"next": "config/other.json"}})",
         R"(config/x.json: PriceTable, field "next": config/other.json: the asset is a OtherAsset, not a PriceTable)"},
        {"path out of the folder",
         R"({"type": "PriceTable", "fields": {"next": "../../etc/x.json"}})",
         R"(config/x.json: PriceTable, field "next": "../../etc/x.json": the path leaves the content folder)"},
        {"template file with an unknown component",
         R"({"type": "Template", "object": {"components": [{"type": "Nothing"}]}})",
         R"(config/x.json: object "x", components[0]: unknown component class "Nothing")"},
    };
    // Each round overwrites the same file and loads it anew, which works only because a failed
    // load leaves nothing under the path.
    for (const Case& c : cases) {
        Write("config/x.json", c.text);
        EXPECT_THAT(LoadError("config/x.json"), ::testing::StartsWith(c.message)) << c.what;
        EXPECT_EQ(library.Find("config/x.json"), nullptr) << c.what;
    }
    EXPECT_THAT(
        LoadError("config/missing.json"),
        ::testing::StartsWith("config/missing.json: cannot open the file (content folder "));
    // The file itself is sound; asking for it as a PriceTable is the fault.
    EXPECT_THROW(library.Load<PriceTable>("config/other.json"), ContentError);
}

}  // namespace
