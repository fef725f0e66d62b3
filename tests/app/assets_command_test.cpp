// The authoring tool: `regen` changes exactly the generated values of a file, `check` reports
// every broken rule of a content folder on its own line.
#include "app/assets_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "temp_folder.h"

namespace {

using app::AssetsCommand;
using ::testing::HasSubstr;

// Runs both commands on files in a temporary folder. GoogleTest builds a new fixture for each
// test, so no output carries over between tests; within one test `out` and `err` keep growing
// until they are cleared with str("").
class AssetsCommandTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::ostringstream out;
    std::ostringstream err;

    // Turns `names` into paths inside the temporary folder. A name need not exist there, which is
    // how a missing file is tested.
    int Regen(std::vector<std::string> names) {
        std::vector<std::filesystem::path> files;
        for (const auto& name : names) files.push_back(folder / name);
        return AssetsCommand::Regen(files, out, err);
    }
    int Check() { return AssetsCommand::Check(folder.Path(), out); }
    // Splits everything written to `out` so far, so a test that checks twice has to clear `out` in
    // between. std::getline yields no empty line after a final newline, which lets the tests
    // compare exact line counts.
    std::vector<std::string> OutLines() const {
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(AssetsCommandTest, RegenRewritesOnlyTheGeneratedPricesOfAnUpgradeLine) {
    // Each entry starts from another state: a wrong cost, no cost, odd spacing around the number,
    // a cost that is right already, an empty entry, and a cost written after its value.
    folder.Write("line.json",
                 "// the example line\n"
                 "{\"type\": \"UpgradeConfig\", \"fields\": {\n"
                 "    \"autoInject\": true, \"baseCost\": 10, \"multiplier\": 1.5,\n"
                 "    \"values\": [ {\"cost\": 3, \"value\": 1.25}, {\"value\": 2},\n"
                 "                {\"cost\":   0 , \"value\": 3}, {\"cost\": 22, \"value\": 4},\n"
                 "                {}, {\"value\": 6, \"cost\": 1} ]}}\n");
    EXPECT_EQ(Regen({"line.json"}), 0) << err.str();
    // The first entry costs 0, the second baseCost, and each later one the previous whole price
    // times multiplier, rounded down: 10, 15, 22 (from 22.5), 33, 49 (from 49.5). Carrying the
    // unrounded 22.5 onwards would end at 50, so the last entry pins the rounding at every step.
    // Spacing and key order stay as written, and a missing cost goes in before `value`.
    EXPECT_EQ(folder.Read("line.json"),
              "// the example line\n"
              "{\"type\": \"UpgradeConfig\", \"fields\": {\n"
              "    \"autoInject\": true, \"baseCost\": 10, \"multiplier\": 1.5,\n"
              "    \"values\": [ {\"cost\": 0, \"value\": 1.25}, {\"cost\": 10, \"value\": 2},\n"
              "                {\"cost\":   15 , \"value\": 3}, {\"cost\": 22, \"value\": 4},\n"
              "                {\"cost\": 33}, {\"value\": 6, \"cost\": 49} ]}}\n");
    // The second entry had no cost at all; the report gives its old price as 0.
    EXPECT_THAT(out.str(), HasSubstr("values[1].cost 0 -> 10"));
    // A second run finds nothing to do and leaves the file alone.
    out.str("");
    EXPECT_EQ(Regen({"line.json"}), 0);
    EXPECT_THAT(out.str(), HasSubstr("unchanged"));
}

TEST_F(AssetsCommandTest, RegenResetsABridgeOutsideItsCostsEvenWithoutAutoInject) {
    // `bridge` is an index into `costs`: three costs allow 0 to 2, so 3 is just past the end. With
    // autoInject false the costs 7 and 9 stay, although the formula would give 10 and 15.
    const std::string authored =
        "{\"type\": \"ZoneUnlockConfig\", \"fields\": {\"autoInject\": false, \"baseCost\": 10,\n"
        " \"multiplier\": 1.5, \"newWorldUnlock\": 200, \"costs\": [0, 7, 9], \"bridge\": 3}}";
    folder.Write("zone.json", authored);
    EXPECT_EQ(Regen({"zone.json"}), 0) << err.str();
    std::string expected = authored;
    // The 11 characters replaced are exactly `"bridge": 3`, so the comparison below also shows
    // that nothing else in the text changed.
    expected.replace(expected.find("\"bridge\": 3"), 11, "\"bridge\": 0");
    EXPECT_EQ(folder.Read("zone.json"), expected);

    // The other end of the range: -1 is reset to 0 as well. With autoInject true the costs become
    // 0, 10 and 15, each written in place so that the array keeps its line breaks.
    folder.Write(
        "generated.json",
        "{\"type\": \"ZoneUnlockConfig\", \"fields\": {\"autoInject\": true, \"baseCost\": 10,\n"
        " \"multiplier\": 1.5, \"costs\": [\n   1,\n   1,\n   1\n ], \"bridge\": -1}}");
    EXPECT_EQ(Regen({"generated.json"}), 0) << err.str();
    EXPECT_EQ(
        folder.Read("generated.json"),
        "{\"type\": \"ZoneUnlockConfig\", \"fields\": {\"autoInject\": true, \"baseCost\": 10,\n"
        " \"multiplier\": 1.5, \"costs\": [\n   0,\n   10,\n   15\n ], \"bridge\": 0}}");
}

TEST_F(AssetsCommandTest, RegenReportsAFaultyFileAndGoesOnWithTheOthers) {
    folder.Write("broken.json",
                 "{\"type\": \"UpgradeConfig\", \"fields\": {\"values\": [{\"cost\": \"ten\"}]}}");
    // The prices would be 0, 2000000000 and 4000000000; the last exceeds 2147483647, the largest
    // signed 32-bit number.
    folder.Write(
        "overflow.json",
        "{\"type\": \"UpgradeConfig\", \"fields\": {\"autoInject\": true, \"baseCost\": 2000000000,"
        " \"multiplier\": 2, \"values\": [{}, {}, {}]}}");
    folder.Write("game.json", "{\"type\": \"GameConfig\", \"fields\": {}}");
    folder.Write("ok.json",
                 "{\"type\": \"UpgradeConfig\", \"fields\": {\"autoInject\": true, \"baseCost\": 5,"
                 " \"values\": [{}, {}]}}");
    // The sound file comes last, so its new price shows that the faults before it did not end the
    // run, while the result still reports failure.
    EXPECT_EQ(Regen({"broken.json", "missing.json", "overflow.json", "game.json", "ok.json"}), 1);
    EXPECT_THAT(err.str(), HasSubstr("broken.json: UpgradeConfig, field \"values\": [0]: cost"));
    EXPECT_THAT(err.str(), HasSubstr("missing.json: cannot open"));
    EXPECT_THAT(err.str(), HasSubstr("overflow.json: UpgradeConfig, multiplier"));
    EXPECT_THAT(out.str(), HasSubstr("game.json: GameConfig has no authoring rules"));
    // The second price would have fitted by itself, but a file that fails is not rewritten in
    // part.
    EXPECT_THAT(folder.Read("overflow.json"), HasSubstr("[{}, {}, {}]"));
    // The first entry stays `{}` because a missing cost already counts as 0. The second takes
    // baseCost itself, so two entries need no multiplier.
    EXPECT_THAT(folder.Read("ok.json"), HasSubstr("[{}, {\"cost\": 5}]"));
}

TEST_F(AssetsCommandTest, CheckOfSoundContentFindsNothing) {
    // The scene below names this file as the upgrade system's storage line. Its first paid level
    // costs 15, the most the check accepts and the sum the tutorial's coin step leaves the player
    // (TutorialSystem::kUpgradeMoney).
    folder.Write(
        "config/storage.json",
        "{\"type\": \"UpgradeConfig\", \"fields\": {\"values\": [{\"cost\": 0}, {\"cost\": 15}]}}");
    folder.Write("config/world.json",
                 "{\"type\": \"ZoneUnlockConfig\", \"fields\": {\"costs\": [0, 5]}}");
    folder.Write("config/game.json",
                 "{\"type\": \"GameConfig\", \"fields\": {\"config\": [\"config/world.json\"]}}");
    folder.Write(
        "scenes/level.json",
        "{\"objects\": [{\"name\": \"Systems\", \"components\": [{\"type\": \"UpgradeSystem\","
        " \"fields\": {\"storage\": \"config/storage.json\"}}]}]}");
    EXPECT_EQ(Check(), 0) << out.str();
    // The summary is the only line when nothing is wrong. Its count covers the three files under
    // config and not the scene.
    EXPECT_THAT(OutLines(), ::testing::ElementsAre(HasSubstr("checked 3 asset(s)")));
}

TEST_F(AssetsCommandTest, CheckReportsEachFaultOnItsOwnLineWithFileAndField) {
    // 16 is one above the highest price allowed for the first paid storage level.
    folder.Write(
        "config/storage.json",
        "{\"type\": \"UpgradeConfig\", \"fields\": {\"values\": [{\"cost\": 0}, {\"cost\": 16}]}}");
    // Breaks two rules at once: the line has a single entry, and its first level is not free. Both
    // must be reported, each on its own line.
    folder.Write("config/short.json",
                 "{\"type\": \"UpgradeConfig\", \"fields\": {\"values\": [{\"cost\": 1}]}}");
    // A single cost leaves 0 as the only valid bridge index.
    folder.Write("config/world.json",
                 "{\"type\": \"ZoneUnlockConfig\", \"fields\": {\"costs\": [0], \"bridge\": 2}}");
    // The file named here is not written, and the report belongs to the file that holds the
    // reference.
    folder.Write("config/game.json",
                 "{\"type\": \"GameConfig\", \"fields\": {\"config\": [\"config/none.json\"]}}");
    folder.Write("config/typo.json",
                 "{\"type\": \"UpgradeConfig\", \"fields\": {\"baseCots\": 3}}");
    // The line break puts the faulty `{]` on the second line, the number the report must give
    // after the file name.
    folder.Write("config/syntax.json", "{\"type\": \"UpgradeConfig\",\n \"fields\": {]}");
    folder.Write("scenes/level.json",
                 "{\"objects\": [{\"components\": [{\"type\": \"UpgradeSystem\","
                 " \"fields\": {\"storage\": \"config/storage.json\"}}]}]}");
    EXPECT_EQ(Check(), 1);
    const auto lines = OutLines();
    // True when exactly one line holds both texts. The order of the lines and their full wording
    // stay open, but a fault reported twice fails the test just like one not reported.
    const auto has = [&](const std::string& a, const std::string& b) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
                   return line.find(a) != std::string::npos && line.find(b) != std::string::npos;
               }) == 1;
    };
    EXPECT_TRUE(has("config/game.json", "config/none.json")) << out.str();
    EXPECT_TRUE(has("config/short.json: values:", "1 entries"));
    EXPECT_TRUE(has("config/short.json: values[0].cost:", "costs nothing"));
    EXPECT_TRUE(has("config/storage.json: values[1].cost:", "at most 15"));
    EXPECT_TRUE(has("config/syntax.json:2:", "invalid JSON"));
    EXPECT_TRUE(has("config/typo.json", "\"baseCots\""));
    EXPECT_TRUE(has("config/world.json: bridge:", "is 2"));
    EXPECT_TRUE(has("problem(s)", "7"));
    // Seven faults, two of them in short.json, and the summary make eight lines. An unexpected
    // extra report therefore fails the test even when each expected one was found.
    EXPECT_EQ(lines.size(), 8u) << out.str();
}

TEST_F(AssetsCommandTest, CheckNamesTheFactoryTemplateWhoseSettingsCannotWork) {
    folder.Write("templates/coin.json",
                 "{\"type\": \"Template\", \"object\": {\"name\": \"Coin\","
                 " \"components\": [{\"type\": \"MoneyComponent\"}]}}");
    // A squeezer wired to its own object; `requirement` is left to each file.
    const auto press = [](const std::string& path, const std::string& requirement) {
        // References to objects are full paths from the template's root object, so `path` has to
        // say where the press stands: "Press" when it is the root itself, "Yard/Press" when it is
        // a child of the yard.
        return "{\"name\": \"Press\", \"children\": [{\"name\": \"In\"}], \"components\": ["
               "{\"type\": \"Animator\"}, {\"type\": \"TriggerListenerComponent\"},"
               " {\"type\": \"ParticleEffect\"}, {\"type\": \"SqueezerComponent\", \"fields\": {"
               "\"requirement\": " +
               requirement + ", \"coin\": \"templates/coin.json\", \"Input\": \"" + path +
               "/In\", \"mechanism\": \"" + path + "\", \"pl\": \"" + path +
               "\", \"vfxMechanism\": \"" + path + "\", \"testCube\": \"" + path +
               "/In\", \"center\": \"" + path + "/In\", \"sockets\": [\"" + path + "/In\"]}}]}";
    };
    folder.Write("templates/press.json",
                 "{\"type\": \"Template\", \"object\": " + press("Press", "1") + "}");
    // The same press one level deeper, with a requirement one below the minimum. The press
    // template above, with 1, must stay unreported, so the check has to reach nested objects and
    // name them by their path.
    folder.Write("templates/yard.json",
                 "{\"type\": \"Template\", \"object\": {\"name\": \"Yard\", \"children\": [" +
                     press("Yard/Press", "0") + "]}}");
    EXPECT_EQ(Check(), 1);
    EXPECT_THAT(OutLines(),
                ::testing::ElementsAre("templates/yard.json: SqueezerComponent on \"Yard/Press\": "
                                       "requirement must be at least 1",
                                       HasSubstr("checked 3 asset(s)")))
        << out.str();
}

/// A scene with the configuration on its Bootstrap and a map of one world of `segments`
/// segments (the last one marked last), each with its gate before the last, and an entrance to
/// world `entrance`.
std::string MapScene(int segments, int entrance) {
    std::string list;
    std::string children;
    // For two segments `list` becomes "World/S0", "World/S1". S0 gets `unlock` pointing to
    // World/S0/T/Gate, and S1 gets `last` instead. Each segment has the Gate object, but nothing
    // refers to the one in the last segment.
    for (int s = 0; s < segments; ++s) {
        const std::string path = "\"World/S" + std::to_string(s) + "\"";
        list += (s ? ", " : "") + path;
        const bool last = s + 1 == segments;
        children +=
            std::string(s ? ", " : "") + "{\"name\": \"S" + std::to_string(s) +
            "\", \"components\": [{\"type\": \"SegmentComponent\", \"fields\": {" +
            (last ? "\"last\": true" : "\"unlock\": \"World/S" + std::to_string(s) + "/T/Gate\"") +
            "}}], \"children\": [{\"name\": \"T\", \"children\": [{\"name\": \"Gate\","
            " \"components\": [{\"type\": \"UnlockGexComponent\"}]}]}]}";
    }
    // The Bootstrap points to config/game.json, so a test has to write that file as well.
    // `entrance` is written unchecked, which lets a test name a world that the map does not have.
    return "{\"objects\": [\n"
           " {\"name\": \"Core\", \"components\": [{\"type\": \"Bootstrap\","
           " \"fields\": {\"config\": \"config/game.json\"}}]},\n"
           " {\"name\": \"Map\", \"components\": [{\"type\": \"WorldLoadingSystem\","
           " \"fields\": {\"worlds\": [\"World\"]}}]},\n"
           " {\"name\": \"World\", \"components\": [{\"type\": \"WorldComponent\","
           " \"fields\": {\"segments\": [" +
           list +
           "], \"mainGex\": \"World\"}}],"
           " \"children\": [" +
           children +
           "]},\n"
           " {\"name\": \"Entrance\", \"components\": [{\"type\": \"ZoneEntrance\","
           " \"fields\": {\"ZoneID\": " +
           std::to_string(entrance) + "}}]}\n]}";
}

TEST_F(AssetsCommandTest, CheckComparesTheMapOfASceneWithTheConfiguredWorlds) {
    // Segments are counted from 0, so bridge 2 is the third and last cost here, and a map of three
    // segments is just long enough.
    folder.Write(
        "config/world.json",
        "{\"type\": \"ZoneUnlockConfig\", \"fields\": {\"costs\": [0, 5, 6], \"bridge\": 2}}");
    folder.Write("config/game.json",
                 "{\"type\": \"GameConfig\", \"fields\": {\"config\": [\"config/world.json\"]}}");
    folder.Write("scenes/level.json", MapScene(3, 0));
    EXPECT_EQ(Check(), 0) << out.str();

    // Too few segments for the bridge, a world the map lacks, an entrance to no world.
    out.str("");
    // Listing the same file twice gives two configured worlds while the map still has one. The
    // file itself stays valid, so the problems below come only from comparing the scene with the
    // configuration.
    folder.Write("config/game.json",
                 "{\"type\": \"GameConfig\", \"fields\": {\"config\": [\"config/world.json\","
                 " \"config/world.json\"]}}");
    // Two segments are S0 and S1, so the bridge at segment 2 has no place. The only world is
    // number 0, which leaves entrance 4 without a target.
    folder.Write("scenes/level.json", MapScene(2, 4));
    EXPECT_EQ(Check(), 1);
    // Here the order of the lines is fixed too: the number of worlds, then the segments of a
    // world, then the entrances, and the summary last.
    EXPECT_THAT(OutLines(),
                ::testing::ElementsAre(
                    "scenes/level.json: the map has 1 worlds, the game configuration 2",
                    "scenes/level.json: world 0 (\"World\"): has 2 segments; its configuration "
                    "puts the bridge at segment 2, so it needs at least 3",
                    "scenes/level.json: the entrance \"Entrance\" leads to world 4, which the map "
                    "does not have",
                    HasSubstr("3 problem(s)")));
}

TEST_F(AssetsCommandTest, CheckOfAMissingFolderFails) {
    // Calls the command directly because the fixture's Check passes the existing temporary folder.
    // A missing folder gives a message on `out` and the result 1, so it cannot pass for a folder
    // without faults.
    EXPECT_EQ(AssetsCommand::Check(folder / "nowhere", out), 1);
    EXPECT_THAT(out.str(), HasSubstr("not a folder"));
}

}  // namespace
