// Scene files: a round trip of every construct, the messages of faulty files, and that nothing of
// a faulty file is left behind or runs.
#include "platform/scene/scene_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>
#include <glm/gtc/epsilon.hpp>

#include "platform/scene/template.h"
#include "scene_fixture.h"

namespace {

enum class LoaderMood { Calm, Happy };

}  // namespace

// A specialisation has to stand in a namespace enclosing the template, which is why the unnamed
// namespace closes before it and opens again after it. It must precede the first use that needs
// the names.
template <>
struct platform::EnumNames<LoaderMood> {
    static constexpr std::array<std::pair<LoaderMood, std::string_view>, 2> members{{
        {LoaderMood::Calm, "Calm"},
        {LoaderMood::Happy, "Happy"},
    }};
};

namespace {

using platform::ContentError;
using platform::GameObject;
using platform::Ref;
using platform::Template;
using platform::Vec3;

// Shared by the probes and both fixtures: Awake appends in the order the engine runs it, and SetUp
// of each fixture empties it, or entries of an earlier test in the same process would be counted.
std::vector<std::string> gAwakened;

/// A configuration asset that scene fields name by path.
class LoaderTestConfig : public platform::Object {
    PLATFORM_CLASS(LoaderTestConfig, void)
public:
    int price = 0;
    static void DeclareFields(platform::FieldList<LoaderTestConfig>& fields) {
        fields.Public("price", &LoaderTestConfig::price);
    }
};
// Registered like a component but not one, which lets an error test name it under "components" and
// expect the refusal "is not a component class".
PLATFORM_REGISTER(LoaderTestConfig);

/// A component with a field of every kind a scene file sets; its creation step notes the
/// object and where its target points, so a test sees what was in place by then.
class LoaderProbe : public platform::Component {
    PLATFORM_CLASS(LoaderProbe, Component)
public:
    int count = 0;
    float speed = 0.0f;
    std::string label;
    LoaderMood mood = LoaderMood::Calm;
    Vec3 offset{0.0f};
    // A scene file gives it as an object path or by id. In a template the path is looked up within
    // that template, and each copy has the reference pointed at its own object.
    Ref<GameObject> target;
    Ref<LoaderProbe> partner;
    // Declared Private below, yet a scene file fills it all the same, as the round trip checks.
    std::vector<Ref<GameObject>> targets;
    // Points into the asset library without owning: the template is either one from the scene file
    // itself, held as "file#name", or a template file of its own.
    Template* spawn = nullptr;
    Template* crate = nullptr;
    LoaderTestConfig* config = nullptr;

    // Writes the owner's path and, when a target is set, " -> " and its path, as in "World ->
    // World/Door". A field filled only after the creation step would leave the arrow out.
    void Awake() override {
        gAwakened.push_back(Owner().Path() + (target ? " -> " + target->Path() : ""));
    }

    // The first three names, in this order, stand in an expected message of the error tests, so
    // new fields belong after label.
    static void DeclareFields(platform::FieldList<LoaderProbe>& fields) {
        fields.Public("count", &LoaderProbe::count)
            .Public("speed", &LoaderProbe::speed)
            .Public("label", &LoaderProbe::label)
            .Public("mood", &LoaderProbe::mood)
            .Public("offset", &LoaderProbe::offset)
            .Public("target", &LoaderProbe::target)
            .Public("partner", &LoaderProbe::partner)
            .Private("targets", &LoaderProbe::targets)
            .Public("spawn", &LoaderProbe::spawn)
            .Public("crate", &LoaderProbe::crate)
            .Public("config", &LoaderProbe::config);
    }
};
PLATFORM_REGISTER(LoaderProbe);

// Compares each component within 0.0001, since rotations and square roots do not come out exact.
bool Near(const Vec3& a, const Vec3& b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

const std::filesystem::path kDataFiles =
    std::filesystem::path(PROSPECTOR_SOURCE_DIR) / "tests/data_files";

/// Loads the fixture files of tests/data_files.
class SceneLoaderTest : public SceneFixture {
protected:
    void SetUp() override { gAwakened.clear(); }

    platform::AssetLibrary assets{kDataFiles};
    platform::SceneLoader loader{assets};

    LoaderProbe& Probe(std::string_view path) {
        GameObject* object = GetScene().Find(path);
        EXPECT_NE(object, nullptr) << path;
        LoaderProbe* probe = object ? object->GetComponent<LoaderProbe>() : nullptr;
        EXPECT_NE(probe, nullptr) << path;
        return *probe;
    }
};

TEST_F(SceneLoaderTest, RoundTripBuildsEveryConstructOfTheFormat) {
    // The list gives the engine one source per scene; index 0 is the first listed, and its objects
    // are built when LoadScene runs, not when the list is read.
    engine.SetScenes(loader.ReadSceneList("scenes/index.json"));
    engine.LoadScene(0);
    auto& scene = GetScene();

    std::vector<std::string> roots;
    for (const auto& root : scene.Roots()) roots.push_back(root->Name());
    EXPECT_EQ(roots, (std::vector<std::string>{"World", "Hidden", "crate", "BigMarker"}));

    GameObject& world = *scene.Find("World");
    EXPECT_EQ(world.Tag(), "Respawn");
    EXPECT_TRUE(Near(world.LocalPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(world.Forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(world.LocalScale(), {1, 2, 1}));

    LoaderProbe& main = Probe("World");
    EXPECT_EQ(main.count, 7);
    EXPECT_FLOAT_EQ(main.speed, 2.5f);
    EXPECT_EQ(main.label, "main");
    EXPECT_EQ(main.mood, LoaderMood::Happy);
    EXPECT_TRUE(Near(main.offset, {1, 0, -1}));
    EXPECT_EQ(main.target.Get(), scene.Find("World/Door"));
    EXPECT_EQ(main.partner.Get(), &Probe("World/Door"));
    ASSERT_EQ(main.targets.size(), 2u);
    EXPECT_EQ(main.targets[0].Get(), scene.Find("World/Door"));
    EXPECT_EQ(main.targets[1].Get(), scene.Find("Hidden"));
    // A template defined inside a scene file is kept in the library under the file's path, "#" and
    // its name.
    EXPECT_EQ(main.spawn, assets.Find("scenes/round_trip.json#Marker"));
    EXPECT_EQ(main.crate, &assets.Load<Template>("templates/crate.json"));
    ASSERT_NE(main.config, nullptr);
    EXPECT_EQ(main.config->price, 12);
    EXPECT_FALSE(Probe("World/Door").Enabled());

    // An instance with a new name, placement and a changed field; its own reference points into
    // the copy, the override's reference into the scene.
    LoaderProbe& flag = Probe("World/Flag");
    EXPECT_EQ(flag.Owner().Tag(), "Mark");
    EXPECT_TRUE(Near(flag.Owner().LocalPosition(), {5, 0, 0}));
    EXPECT_EQ(flag.count, 9);
    EXPECT_EQ(flag.target.Get(), scene.Find("World/Flag/Tip"));
    EXPECT_EQ(flag.partner.Get(), &main);

    // Copies placed from axial cells and from positions, each referring to its own tip.
    const float root3 = std::sqrt(3.0f);
    // The Hex rows fit pointed-top cells of size 1: x = root3 * (q + r / 2) and z = 1.5 * r, so
    // cell (0, 1) lands at root3 / 2 and 1.5. The Flat row fits flat-topped cells of size 2: for
    // cell (1, 0), x = 2 * 1.5 * q = 3 and z = 2 * root3 * (r + q / 2) = root3.
    const std::pair<const char*, Vec3> copies[] = {{"World/Hex_0_0", {0, 0.5f, 0}},
                                                   {"World/Hex_1_0", {root3, 0.5f, 0}},
                                                   {"World/Hex_0_1", {root3 / 2, 0.5f, 1.5f}},
                                                   {"World/Flat_1_0", {3, 0, root3}},
                                                   {"World/Post_0", {0, 0, -2}},
                                                   {"World/Post_1", {0, 0, -4}}};
    for (const auto& [path, position] : copies) {
        LoaderProbe& copy = Probe(path);
        EXPECT_TRUE(Near(copy.Owner().LocalPosition(), position)) << path;
        // The template's own value; the 9 set on World/Flag must not leak into its siblings.
        EXPECT_EQ(copy.count, 3) << path;
        EXPECT_EQ(copy.target.Get(), scene.Find(std::string(path) + "/Tip")) << path;
    }
    EXPECT_EQ(scene.Find("World/Post_1")->Tag(), "Post");
    EXPECT_TRUE(Near(scene.Find("World/Post_1")->LocalRotation() * platform::kForward, {0, 0, -1}));

    EXPECT_FALSE(scene.Find("Hidden")->ActiveSelf());
    LoaderProbe& crate = Probe("crate");
    EXPECT_EQ(crate.Owner().Tag(), "Finish");
    EXPECT_EQ(crate.target.Get(), scene.Find("crate/Lid"));
    EXPECT_EQ(crate.config, main.config);

    // A template made from another template.
    GameObject& big = *scene.Find("BigMarker");
    EXPECT_TRUE(Near(big.LocalScale(), {2, 2, 2}));
    // The reference has to survive both levels of copying, from the first template into the second
    // and on into the scene, and still end at this copy's own tip.
    EXPECT_EQ(Probe("BigMarker").target.Get(), scene.Find("BigMarker/Tip"));

    // Creation steps ran once the whole scene stood, with every field already set; the disabled
    // component and the inactive object's component wait.
    std::vector<std::string> awakened = gAwakened;
    // Sorting takes the order of the creation steps out of the test. In byte order "World ->"
    // comes before "World/", as a space sorts before a slash, and lower-case "crate" comes last.
    std::sort(awakened.begin(), awakened.end());
    EXPECT_EQ(awakened,
              (std::vector<std::string>{
                  "BigMarker -> BigMarker/Tip", "World -> World/Door",
                  "World/Flag -> World/Flag/Tip", "World/Flat_1_0 -> World/Flat_1_0/Tip",
                  "World/Hex_0_0 -> World/Hex_0_0/Tip", "World/Hex_0_1 -> World/Hex_0_1/Tip",
                  "World/Hex_1_0 -> World/Hex_1_0/Tip", "World/Post_0 -> World/Post_0/Tip",
                  "World/Post_1 -> World/Post_1/Tip", "crate -> crate/Lid"}));
}

TEST_F(SceneLoaderTest, ReloadBuildsNewObjectsFromTheSameTemplates) {
    engine.SetScenes(loader.ReadSceneList("scenes/index.json"));
    engine.LoadScene(0);
    // Empties itself when its object is destroyed, so the check after the reload shows that the
    // old World is gone.
    Ref<GameObject> first(GetScene().Find("World"));
    const Template* marker = Probe("World").spawn;
    const std::size_t held = assets.Count();

    engine.LoadScene(0);
    EXPECT_FALSE(first);
    // The same address before and after: the reload takes the template from the library instead of
    // building another, and the count stays level too.
    EXPECT_EQ(Probe("World").spawn, marker);
    EXPECT_EQ(assets.Count(), held);
    // Copies made at run time from a loaded template carry its remapped references too.
    GameObject& spawned = platform::Instantiate(*marker, Vec3(0, 0, 9), platform::IdentityQuat());
    // Without the remapping the copy would point at the template's own tip, which stands in no
    // scene.
    EXPECT_EQ(spawned.GetComponent<LoaderProbe>()->target.Get(), spawned.FindChild("Tip"));
}

/// Writes scene files into a content folder of its own.
class SceneFileErrorTest : public SceneFixture {
protected:
    void SetUp() override {
        gAwakened.clear();
        std::filesystem::create_directories(root / "scenes");
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    void Write(const std::string& path, const std::string& text) {
        std::ofstream(root / path) << text;
    }
    /// The message of the error that loading `text` as scenes/bad.json raises.
    std::string LoadError(const std::string& text) {
        Write("scenes/bad.json", text);
        try {
            // Goes through the engine because the loader refuses to build outside a scene load.
            engine.LoadScene(loader.Source("scenes/bad.json"));
        } catch (const ContentError& error) {
            return error.what();
        }
        return "(loaded without error)";
    }

    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("scene_loader_test_" + std::to_string(::getpid()));
    platform::AssetLibrary assets{root};
    platform::SceneLoader loader{assets};
};

TEST_F(SceneFileErrorTest, EachFaultGivesOneMessageWithFileObjectAndField) {
    // A probe at A/B whose fields are `fields`.
    const auto probe = [](const std::string& fields) {
        // Concatenates raw text, so the argument must be a complete JSON object. Nesting the probe
        // one level down makes the messages show a full path, "A/B", rather than a bare name.
        return R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "LoaderProbe", "fields": )" +
               fields + "}]}]}]}";
    };
    struct Case {
        const char* what;
        std::string text;
        std::string message;  // the message starts so
    };
    const Case cases[] = {
        {"bad JSON", "{\"objects\": [\n  {\"name\": \"A\",, }\n]}",
         "scenes/bad.json:2:16: invalid JSON: syntax error while parsing object key - unexpected "
         "','"},
        {"unknown component class",
         R"({"objects": [{"name": "A", "components": [{"type": "Nothing"}]}]})",
         R"(scenes/bad.json: object "A", components[0]: unknown component class "Nothing")"},
        {"not a component class",
         R"({"objects": [{"name": "A", "components": [{"type": "LoaderTestConfig"}]}]})",
         R"(scenes/bad.json: object "A", components[0]: LoaderTestConfig is not a component class)"},
        {"unknown field", probe(R"({"cuont": 1})"),
         R"(scenes/bad.json: object "A/B", component LoaderProbe, field "cuont": LoaderProbe has no such field (it declares count, speed, label,)"},
        {"wrong type", probe(R"({"count": "many"})"),
         R"(scenes/bad.json: object "A/B", component LoaderProbe, field "count": expected an integer, got string "many")"},
        {"unknown enumeration member", probe(R"({"mood": "Angry"})"),
         R"(scenes/bad.json: object "A/B", component LoaderProbe, field "mood": "Angry" is not a member)"},
        {"path to nothing", probe(R"({"target": "A/C"})"),
         R"(scenes/bad.json: object "A/B", component LoaderProbe, field "target": no object at path "A/C")"},
        {"id of nothing", probe(R"({"target": {"id": "ghost"}})"),
         R"(scenes/bad.json: object "A/B", component LoaderProbe, field "target": no object with id "ghost")"},
        {"object without the component", probe(R"({"partner": "A"})"),
         R"(scenes/bad.json: object "A/B", component LoaderProbe, field "partner": "A" has no component LoaderProbe)"},
        {"array element to nothing", probe(R"({"targets": ["A", "Z"]})"),
         R"(scenes/bad.json: object "A/B", component LoaderProbe, field "targets": [1]: no object at path "Z")"},
        {"missing asset", probe(R"({"config": "config/none.json"})"),
         R"(scenes/bad.json: object "A/B", component LoaderProbe, field "config": config/none.json: cannot open the file)"},
        {"unknown template", R"({"objects": [{"template": "Nope"}]})",
         R"(scenes/bad.json: objects[0], "template": no template "Nope" in this file)"},
        {"fault inside a template",
         R"({"templates": {"T": {"components": [{"type": "LoaderProbe", "fields": {"count": 1.5}}]}}})",
         R"(scenes/bad.json: template "T", object "T", component LoaderProbe, field "count": expected an integer, got number 1.5)"},
        {"reference out of a template",
         R"({"templates": {"T": {"components": [{"type": "LoaderProbe", "fields": {"target": "A"}}]}}, "objects": [{"name": "A"}]})",
         R"(scenes/bad.json: template "T", object "T", component LoaderProbe, field "target": no object at path "A" in template "T")"},
        {"template containing itself", R"({"templates": {"T": {"children": [{"template": "T"}]}}})",
         R"(scenes/bad.json: template "T", object "T", children[0], "template": template "T" would contain an instance of itself)"},
        {"unknown key", R"({"objects": [{"name": "A", "chidren": []}]})",
         R"(scenes/bad.json: object "A": unknown key "chidren" (expected one of: name, id,)"},
        {"bad position", R"({"objects": [{"name": "A", "position": [1, 2]}]})",
         R"(scenes/bad.json: object "A": "position": expected an array of 3 numbers, got array [1,2])"},
        {"duplicate id", R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})",
         R"(scenes/bad.json: object "B": "id": "x" is already used by "A")"},
        {"override of a missing component",
         R"({"templates": {"T": {}}, "objects": [{"template": "T", "overrides": [{"component": "LoaderProbe", "fields": {}}]}]})",
         R"(scenes/bad.json: object "T", overrides[0]: "T" has no component LoaderProbe)"},
        {"enumeration number without a member", probe(R"({"mood": 7})"),
         R"(scenes/bad.json: object "A/B", component LoaderProbe, field "mood": 7 is not the number of a member of the enumeration (members: Calm 0, Happy 1))"},
        {"axial cell beyond the 32-bit range",
         R"({"templates": {"T": {}}, "objects": [{"instances": {"template": "T", "hexSize": 1, "axial": [[0, 4294967296]]}}]})",
         R"(scenes/bad.json: objects[0], instances: "axial"[0][1]: integer 4294967296 is outside the 32-bit range)"},
        {"malformed axial cell",
         R"({"templates": {"T": {}}, "objects": [{"instances": {"template": "T", "hexSize": 1, "axial": [[0, 0], [1]]}}]})",
         R"(scenes/bad.json: objects[0], instances: "axial"[1]: expected [q, r], two integers, got array [1])"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(LoadError(c.text), ::testing::StartsWith(c.message)) << c.what;
}

TEST_F(SceneFileErrorTest, TemplatesThatCopyEachOtherAreBoundedInDepthAndNumber) {
    // `depth` objects nested, the innermost being `inner`.
    const auto nested = [](int depth, const std::string& inner) {
        std::string text = inner;
        // Each round wraps the text once, so nested(2, "{}") is an object in an object in an
        // object: three levels. Sixty rounds give 61 levels, below the limit of 100; only the 60
        // of B plus the 61 of the A copied into it pass it.
        for (int i = 0; i < depth; ++i) text = R"({"children": [)" + text + "]}";
        return text;
    };
    // Two templates of 60 levels, one inside the other: 121 levels.
    EXPECT_THAT(LoadError(R"({"templates": {"A": )" + nested(60, "{}") + R"(, "B": )" +
                          nested(60, R"({"template": "A"})") + "}}"),
                ::testing::HasSubstr(
                    "children[0]: objects nest deeper than 100 levels (template copies count)"));
    // Each template holds ten copies of the one before: a million objects from a few lines.
    std::string templates = R"("T0": {})";
    // T0 is one object, T1 makes 11, T2 111, and so on: T5 stays at 111111, and T6 with 1111111 is
    // over the limit of 200000. The nesting is only seven levels deep, so the depth limit cannot
    // answer in its place.
    for (int i = 1; i <= 6; ++i) {
        const std::string copy = R"({"template": "T)" + std::to_string(i - 1) + R"("})";
        std::string copies = copy;
        for (int k = 1; k < 10; ++k) copies += ", " + copy;
        templates += R"(, "T)" + std::to_string(i) + R"(": {"children": [)" + copies + "]}";
    }
    EXPECT_THAT(LoadError("{\"templates\": {" + templates + "}}"),
                ::testing::HasSubstr("the file makes more than 200000 objects"));
    EXPECT_EQ(assets.Count(), 0u);
}

TEST_F(SceneFileErrorTest, FaultyFileLeavesNothingBehindAndNothingRuns) {
    GameObject& keeper = GetScene().CreateObject("Keeper");
    // A kept object outlives the scene change, so the single root expected after the failed load
    // shows that nothing from the faulty file joined it.
    engine.DontDestroyOnLoad(keeper);
    // Good comes first and is correct, with a template copy below it, so sound content precedes
    // the fault in Bad, where speed gets a boolean and not a number.
    const std::string message = LoadError(R"({
        "templates": {"T": {"components": [{"type": "LoaderProbe"}]}},
        "objects": [
            {"name": "Good", "components": [{"type": "LoaderProbe"}], "children": [{"template": "T"}]},
            {"name": "Bad", "components": [{"type": "LoaderProbe", "fields": {"speed": true}}]}
        ]})");
    EXPECT_THAT(message,
                ::testing::HasSubstr(R"(object "Bad", component LoaderProbe, field "speed")"));
    // Both probes under Good would have noted themselves had creation steps run before the whole
    // file was read.
    EXPECT_TRUE(gAwakened.empty());
    ASSERT_EQ(GetScene().Roots().size(), 1u);
    EXPECT_EQ(GetScene().Roots()[0].get(), &keeper);
    EXPECT_EQ(assets.Count(), 0u);
}

TEST_F(SceneFileErrorTest, SceneListNamesTheEntryThatIsWrong) {
    Write("scenes/one.json", "{}");
    const std::pair<std::string, std::string> cases[] = {
        {R"({"scenes": ["scenes/one.json", "scenes/two.json"]})",
         R"(scenes/index.json: scenes[1]: no file "scenes/two.json" in the content folder)"},
        {R"({"scenes": ["../one.json"]})",
         R"(scenes/index.json: scenes[0]: "../one.json": the path leaves the content folder)"},
        {R"({"levels": []})",
         R"(scenes/index.json: expected {"scenes": ["scenes/name.json", ...]})"},
    };
    for (const auto& [text, message] : cases) {
        Write("scenes/index.json", text);
        try {
            // Without an argument the list is read from scenes/index.json, as the expected
            // messages show.
            loader.ReadSceneList();
            ADD_FAILURE() << text;
        } catch (const ContentError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
    Write("scenes/index.json", R"({"scenes": ["scenes/one.json"]})");
    EXPECT_EQ(loader.ReadSceneList().size(), 1u);
}

TEST_F(SceneFileErrorTest, ReadingOutsideASceneLoadIsRefused) {
    Write("scenes/one.json", "{}");
    // The file is faultless, so the refusal comes from there being no scene load under way. It is
    // a logic_error, a mistake of the calling code, and not the ContentError used for faults in
    // files.
    EXPECT_THROW(loader.Build("scenes/one.json", GetScene()), std::logic_error);
}

/// The game's own scene list: every scene it names reads without a fault.
TEST(ContentScenes, EveryListedSceneLoads) {
    platform::Engine engine;
    platform::AssetLibrary assets(std::filesystem::path(PROSPECTOR_SOURCE_DIR) / "content");
    platform::SceneLoader loader(assets);
    const auto scenes = loader.ReadSceneList();
    // An empty list would let the loop below pass without loading a single scene.
    ASSERT_FALSE(scenes.empty());
    // One engine and one library serve the scenes in turn, so assets loaded for an earlier scene
    // are found again by later ones.
    for (const auto& scene : scenes) EXPECT_NO_THROW(engine.LoadScene(scene));
}

}  // namespace
