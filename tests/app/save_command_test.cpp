// `save show`, `save set` and `save reset` on a store: what they print, what they store, and
// that a bad request or a damaged record changes nothing.
#include "app/save_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "data/player_data.h"
#include "framework/save/save_extension.h"

namespace {

using app::SaveCommand;
using ::testing::HasSubstr;
using Vennor::PlayerData;
using Vennor::SaveExtension;

// Runs the save commands against an in-memory store and checks the exit code, the text on the two
// streams and what the store holds afterwards. Each test starts with an empty store and empty
// streams, and usually places a record or raw text under "saveKey" before running a command.
// Records are read back by decoding the stored text, so the checks see what was written and not an
// object in memory. Both streams accumulate, so a test that runs several commands clears them in
// between, above all before counting lines by their newline characters.
long Lines(const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
}

class SaveCommandTest : public ::testing::Test {
protected:
    platform::MemoryKeyValueStore store;
    std::ostringstream out;
    std::ostringstream err;

    int Show(bool json) { return SaveCommand::Show(store, json, out, err); }
    int Set(std::vector<std::string> assignments) {
        return SaveCommand::Set(store, assignments, out, err);
    }
    // Decodes the stored text afresh on each call. The tests dereference the result directly, so
    // call it only where a readable record must exist.
    std::unique_ptr<PlayerData> Stored() {
        return SaveExtension::Decode<PlayerData>(store.Get("saveKey"));
    }
    // Without this, text from an earlier run would satisfy a later substring check and add to the
    // line count.
    void Clear() {
        out.str("");
        err.str("");
    }
};

TEST_F(SaveCommandTest, ShowWithoutARecordPrintsTheDefaultsAndSaysSo) {
    EXPECT_EQ(Show(false), 0);
    EXPECT_THAT(out.str(), HasSubstr("No stored record"));
    EXPECT_THAT(out.str(), HasSubstr("hapticEnabled = true"));
    EXPECT_THAT(out.str(), HasSubstr("money = 0"));
    // Showing the defaults must not write them to the store.
    EXPECT_TRUE(store.Entries().empty());
}

TEST_F(SaveCommandTest, ShowJsonIsOneObjectWithExactlyTheTenMembers) {
    PlayerData record;
    record.money = 77;
    record.firstLaunce = false;
    SaveExtension::Save(store, record, "saveKey");
    EXPECT_EQ(Show(true), 0);
    // ordered_json keeps the members in printed order, where plain json would sort them by name,
    // so the key check below also fixes their order. The parse throws on trailing text, which
    // proves that nothing but the object was printed.
    const auto object = nlohmann::ordered_json::parse(out.str());
    std::vector<std::string> keys;
    for (const auto& [key, _] : object.items()) keys.push_back(key);
    EXPECT_THAT(keys,
                ::testing::ElementsAre("tutorialCompleted", "lastOpenSectionId", "scannerLevel",
                                       "costumeLevel", "storageLevel", "currentWorld",
                                       "hapticEnabled", "firstLaunce", "money", "storage"));
    EXPECT_EQ(object["money"], 77);
    EXPECT_EQ(object["firstLaunce"], false);
    EXPECT_TRUE(err.str().empty());
    // Without a record the output is still pure JSON; the note goes to the error stream.
    store.Delete("saveKey");
    Clear();
    EXPECT_EQ(Show(true), 0);
    EXPECT_EQ(nlohmann::json::parse(out.str())["hapticEnabled"], true);
    EXPECT_THAT(err.str(), HasSubstr("No stored record"));
}

TEST_F(SaveCommandTest, SetChangesTheNamedMembersAndKeepsTheOthers) {
    PlayerData record;
    record.scannerLevel = 3;
    SaveExtension::Save(store, record, "saveKey");
    // Three assignments in one call cover an integer, a boolean and a negative number.
    // scannerLevel is not named and has to keep its 3.
    EXPECT_EQ(Set({"money=250", "tutorialCompleted=true", "currentWorld=-1"}), 0) << err.str();
    const auto stored = Stored();
    EXPECT_EQ(stored->money, 250);
    EXPECT_TRUE(stored->tutorialCompleted);
    EXPECT_EQ(stored->currentWorld, -1);
    EXPECT_EQ(stored->scannerLevel, 3);
    EXPECT_THAT(out.str(), HasSubstr("money = 250"));
}

TEST_F(SaveCommandTest, SetWithoutARecordStartsFromTheDefaults) {
    EXPECT_EQ(Set({"storage=4"}), 0);
    EXPECT_EQ(Stored()->storage, 4);
    EXPECT_TRUE(Stored()->firstLaunce);
}

TEST_F(SaveCommandTest, ABadAssignmentStoresNothingAndSaysWhich) {
    PlayerData record;
    record.money = 5;
    SaveExtension::Save(store, record, "saveKey");
    // Compared as raw text later, so even a rewrite of the same values in another form would count
    // as a change.
    const std::string before = store.Get("saveKey");
    struct Case {
        std::string assignment;
        std::string reason;
    };
    // The cases separate text that is no value at all ("ten", "yes", nothing) from a readable
    // value of the wrong type (1.5 for an integer, 1 for a boolean). 4294967296 is 2^32: cut to 32
    // bits it would become 0, so the range has to be checked before narrowing.
    const std::vector<Case> cases = {
        {"monee=1", "no member \"monee\""},
        {"money", "expected NAME=VALUE"},
        {"money=ten", "\"ten\" is not a value"},
        {"money=1.5", "expected an integer"},
        {"money=4294967296", "outside the 32-bit range"},
        {"hapticEnabled=yes", "\"yes\" is not a value"},
        {"hapticEnabled=1", "expected a boolean"},
        {"money=", "\"\" is not a value"},
    };
    for (const Case& c : cases) {
        // Each case expects exactly one line of error, so the previous case's line has to go
        // first.
        Clear();
        // A good assignment first: it must not be stored either.
        EXPECT_EQ(Set({"storage=9", c.assignment}), 1) << c.assignment;
        EXPECT_THAT(err.str(), HasSubstr(c.assignment)) << c.assignment;
        EXPECT_THAT(err.str(), HasSubstr(c.reason)) << err.str();
        EXPECT_EQ(Lines(err.str()), 1) << err.str();
        EXPECT_EQ(store.Get("saveKey"), before);
    }
}

TEST_F(SaveCommandTest, ADamagedRecordMakesShowAndSetFailWithOneLineAndChangeNothing) {
    store.Set("saveKey", "AgAAAA==");
    // Each lambda has its own type, so they are wrapped in std::function to share one list.
    for (const auto& run : {std::function<int()>([&] { return Show(false); }),
                            std::function<int()>([&] { return Show(true); }),
                            std::function<int()>([&] { return Set({"money=1"}); })}) {
        Clear();
        EXPECT_EQ(run(), 1);
        EXPECT_TRUE(out.str().empty());
        EXPECT_THAT(err.str(), HasSubstr("damaged"));
        EXPECT_THAT(err.str(), HasSubstr("at byte"));
        EXPECT_EQ(Lines(err.str()), 1) << err.str();
        EXPECT_EQ(store.Get("saveKey"), "AgAAAA==");
        // A single entry means that a failed command makes no "saveKey.damaged" copy either.
        EXPECT_EQ(store.Entries().size(), 1u);
    }
}

TEST_F(SaveCommandTest, ResetRemovesTheRecordAndKeepsADamagedOneAside) {
    EXPECT_EQ(SaveCommand::Reset(store, out), 0);
    EXPECT_THAT(out.str(), HasSubstr("no stored record"));

    Set({"money=3"});
    EXPECT_EQ(SaveCommand::Reset(store, out), 0);
    EXPECT_FALSE(store.HasKey("saveKey"));
    // A readable record is removed without a copy; only the unreadable one below is kept aside.
    EXPECT_TRUE(store.Entries().empty());

    store.Set("saveKey", "!!!!");
    Clear();
    EXPECT_EQ(SaveCommand::Reset(store, out), 0);
    EXPECT_FALSE(store.HasKey("saveKey"));
    EXPECT_EQ(store.Get("saveKey.damaged"), "!!!!");
    EXPECT_THAT(out.str(), HasSubstr("saveKey.damaged"));
}

TEST_F(SaveCommandTest, ARecordThatIsNotWhatThisVersionWritesIsNamedAndKeptBeforeAChange) {
    PlayerData record;
    record.money = 500;
    std::string text = SaveExtension::Encode(record);
    std::vector<std::uint8_t> bytes = Vennor::Base64::Decode(text);
    const std::string money = "money";
    const auto at = std::search(bytes.begin(), bytes.end(), money.begin(), money.end());
    // Overwriting one byte in place leaves every length in the encoded data as it was, so the
    // record still decodes and only the name differs. Index 4 is the "y" of "money"; this relies
    // on the name being stored as plain bytes.
    at[4] = 'x';  // "monex"
    text = Vennor::Base64::Encode(bytes);
    const std::string named =
        "is not what this version writes (an entry of no member: \"monex\"; no entry for the "
        "member \"money\")";

    // Show reads it by name and changes nothing.
    store.Set("saveKey", text);
    EXPECT_EQ(Show(false), 0);
    EXPECT_THAT(err.str(), HasSubstr("warning: the stored record \"saveKey\" " + named));
    // The 500 now belongs to "monex", so "money" has no entry and shows its default.
    EXPECT_THAT(out.str(), HasSubstr("money = 0"));
    EXPECT_EQ(store.Entries().size(), 1u);

    // Set keeps the stored text before it writes the record.
    Clear();
    EXPECT_EQ(Set({"storage=2"}), 0);
    EXPECT_THAT(err.str(), HasSubstr(named));
    EXPECT_THAT(err.str(), HasSubstr("kept as \"saveKey.damaged\""));
    // The warning and the note about the kept copy share one line.
    EXPECT_EQ(Lines(err.str()), 1) << err.str();
    EXPECT_EQ(store.Get("saveKey.damaged"), text);
    EXPECT_EQ(Stored()->storage, 2);

    // Reset removes it, and keeps it too.
    store.Set("saveKey", text);
    // Drops the copy that Set made, so the one found at the end can only come from Reset.
    store.Delete("saveKey.damaged");
    Clear();
    EXPECT_EQ(SaveCommand::Reset(store, out), 0);
    // substr(3) cuts the leading "is ", because Reset words its sentence differently around the
    // same description.
    EXPECT_THAT(out.str(), HasSubstr(named.substr(3)));
    EXPECT_FALSE(store.HasKey("saveKey"));
    EXPECT_EQ(store.Get("saveKey.damaged"), text);
}

}  // namespace
