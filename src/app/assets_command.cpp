/*
 * Regenerates the prices inside asset files and checks a content folder against its rules.
 * Regeneration reads each text twice: once as JSON to fill an asset object, once as a layout that
 * knows where each value stands. The authoring rules run on the object, and only the numbers they
 * changed are edited in the layout, so the remaining text keeps its formatting. The check loads
 * the assets without writing anything, prints one line per problem, and tests storage lines only
 * after all files have been seen. Both commands return 0 or 1 as the process status.
 */
#include "app/assets_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "app/json_text.h"
#include "app/map_check.h"
#include "app/plain_field_reader.h"
#include "carrying/factory_component.h"
#include "data/game_config.h"
#include "data/upgrade_config.h"
#include "data/zone_unlock_config.h"
#include "platform/scene/assets.h"
#include "platform/scene/template.h"

namespace app {

namespace {

std::string ReadFile(const std::filesystem::path& file) {
    // A folder opens as a stream and reads as nothing.
    if (std::filesystem::is_directory(file)) throw std::runtime_error("is a folder, not a file");
    // Binary mode keeps line endings as they are in the file. Regen compares and writes back this
    // text, so a converted ending would count as a change.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open the file");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Writes beside the file and renames, so an interrupted write never leaves half a file.
void WriteFile(const std::filesystem::path& file, const std::string& text) {
    // The suffix goes after the full name, so prices.json is written as prices.json.regen. It lies
    // in the same folder, which lets the rename replace the file in one step, and its extension
    // keeps a leftover out of ContentFiles.
    const std::filesystem::path temporary = file.string() + ".regen";
    {
        // The inner block closes the stream before the rename. Flushing explicitly brings a full
        // disk to light while the original file is still untouched.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, file);
}

/// The member `key` of the text's object `object`, which the JSON reader found there; throws
/// when the text's layout disagrees, so a rewrite never works from a node that is not there.
const JsonText::Node& Member(const JsonText::Node& object, std::string_view key,
                             const std::string& field) {
    const JsonText::Node* member = object.Member(key);
    if (!member) throw std::runtime_error(field + ": not found in the text; unchanged");
    return *member;
}

/// Element `index` of the text's array `array`, checked as Member is.
const JsonText::Node& Element(const JsonText::Node& array, std::size_t index,
                              const std::string& field) {
    if (index >= array.elements.size())
        throw std::runtime_error(field + ": not found in the text; unchanged");
    return array.elements[index];
}

/// A price edit: the node that holds it (null when the member is absent) and its new value.
void EditNumber(JsonText& text, const JsonText::Node* node, std::int32_t before, std::int32_t after,
                const std::string& field, std::vector<std::string>& changes) {
    if (before == after) return;
    // With a null node the text is left alone but the change is still listed; the caller has then
    // already put the new member in.
    if (node) text.Replace(*node, std::to_string(after));
    changes.push_back(field + " " + std::to_string(before) + " -> " + std::to_string(after));
}

/// The generated fields of an upgrade line, back into its text.
std::vector<std::string> WriteBack(JsonText& text, const JsonText::Node& fields,
                                   const std::vector<std::int32_t>& before,
                                   const UpgradeConfig& config) {
    std::vector<std::string> changes;
    // An asset without levels may have no "values" member at all, and looking it up would throw
    // for a file that needs no edit.
    if (before.empty()) return changes;
    const JsonText::Node& values = Member(fields, "values", "values");
    for (std::size_t i = 0; i < before.size(); ++i) {
        const std::string field = "values[" + std::to_string(i) + "].cost";
        const JsonText::Node& entry = Element(values, i, field);
        // The index runs over the levels as they were read, so this relies on the authoring rules
        // keeping the number of levels.
        const std::int32_t after = config.Values()[i].cost;
        const JsonText::Node* cost = entry.Member("cost");
        // An absent price whose value stays the same is left absent, so the file does not gain
        // members it does not need.
        if (!cost && before[i] != after) {
            // An entry that left its price out (it read as 0) gets one, first in the entry.
            const std::string member = "\"cost\": " + std::to_string(after);
            // An entry {"value": 3} that gets the price 40 becomes {"cost": 40, "value": 3}. An
            // empty entry is replaced as a whole, because inserting the member with its comma
            // would leave a comma before the closing brace.
            if (entry.members.empty())
                text.Replace(entry, "{" + member + "}");
            else
                text.Insert(entry.begin + 1, member + ", ");
        }
        EditNumber(text, cost, before[i], after, field, changes);
    }
    return changes;
}

/// The generated fields of a world's gate prices, back into its text.
std::vector<std::string> WriteBack(JsonText& text, const JsonText::Node& fields,
                                   const std::vector<std::int32_t>& before,
                                   std::int32_t bridgeBefore, const ZoneUnlockConfig& config) {
    std::vector<std::string> changes;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const std::string field = "costs[" + std::to_string(i) + "]";
        // The lookups happen only for a price that changed. A file whose text lacks "costs"
        // therefore passes when the rules alter nothing, and throws when an edit would have
        // nowhere to go.
        if (before[i] != config.Costs()[i])
            EditNumber(text, &Element(Member(fields, "costs", "costs"), i, field), before[i],
                       config.Costs()[i], field, changes);
    }
    // A bridge that changes was out of range, so it was written in the file.
    if (bridgeBefore != config.Bridge())
        EditNumber(text, &Member(fields, "bridge", "bridge"), bridgeBefore, config.Bridge(),
                   "bridge", changes);
    return changes;
}

/// Runs the authoring rules on `asset`, read from `text`, and writes what they change back
/// into `text`; returns the changes.
std::vector<std::string> ApplyRules(platform::Object& asset, JsonText& text) {
    // Stands in for a missing "fields" object, so later lookups fail with a readable error instead
    // of following a null pointer. It is static because the pointer below may refer to it.
    static const JsonText::Node kNoFields{JsonText::Node::Kind::Object};
    const JsonText::Node* fields = text.Root().Member("fields");
    if (!fields) fields = &kNoFields;
    if (auto* upgrade = dynamic_cast<UpgradeConfig*>(&asset)) {
        std::vector<std::int32_t> before;
        // The prices are copied out first, since the rules overwrite them in place and the old
        // values decide what gets edited.
        for (const MultiValue& level : upgrade->Values()) before.push_back(level.cost);
        upgrade->ApplyAuthoringRules();
        return WriteBack(text, *fields, before, *upgrade);
    }
    // The reference form of the cast throws for any other class. RegenText lets only the two price
    // classes get this far.
    auto& zone = dynamic_cast<ZoneUnlockConfig&>(asset);
    const std::vector<std::int32_t> before = zone.Costs();
    const std::int32_t bridge = zone.Bridge();
    zone.ApplyAuthoringRules();
    return WriteBack(text, *fields, before, bridge, zone);
}

/// Every .json file under `root`, as paths relative to it, sorted.
std::vector<std::string> ContentFiles(const std::filesystem::path& root) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(std::filesystem::relative(entry.path(), root).generic_string());
    // Directory iteration has no defined order; sorting makes two runs over the same folder report
    // alike.
    std::sort(files.begin(), files.end());
    return files;
}

/// The storage lines: assets that an UpgradeSystem anywhere in `data` names as its `storage`.
void FindStorageLines(const nlohmann::json& data, std::set<std::string>& lines) {
    if (data.is_object()) {
        const auto type = data.find("type");
        const auto fields = data.find("fields");
        // Each test guards the one after it, so a "type" that is not text or "fields" that is not
        // an object is passed over without an exception. The search then goes on into all members,
        // which also finds systems nested inside other objects.
        if (type != data.end() && *type == "UpgradeSystem" && fields != data.end() &&
            fields->is_object() && fields->contains("storage") && (*fields)["storage"].is_string())
            lines.insert((*fields)["storage"].get<std::string>());
        for (const auto& [_, item] : data.items()) FindStorageLines(item, lines);
    } else if (data.is_array()) {
        for (const auto& item : data) FindStorageLines(item, lines);
    }
}

/// Whether a component of class `type` appears anywhere in `data`.
bool NamesComponent(const nlohmann::json& data, std::string_view type) {
    if (data.is_object()) {
        const auto found = data.find("type");
        if (found != data.end() && found->is_string() && *found == type) return true;
        for (const auto& [_, item] : data.items())
            if (NamesComponent(item, type)) return true;
    } else if (data.is_array()) {
        for (const auto& item : data)
            if (NamesComponent(item, type)) return true;
    }
    return false;
}

/// The faults of the invariants of a loaded asset.
std::vector<Vennor::ConfigFault> Faults(const platform::Object& asset) {
    // A class without invariants of its own falls through to an empty list and counts as free of
    // faults. A new configuration class with a Faults method has to be added here to be checked.
    if (const auto* upgrade = dynamic_cast<const UpgradeConfig*>(&asset)) return upgrade->Faults();
    if (const auto* zone = dynamic_cast<const ZoneUnlockConfig*>(&asset)) return zone->Faults();
    if (const auto* game = dynamic_cast<const Vennor::GameConfig*>(&asset)) return game->Faults();
    return {};
}

}  // namespace

AssetsCommand::AssetsCommand(CLI::App& cli) {
    assets_ = cli.add_subcommand("assets", "Author and check the configuration assets");
    // Exactly one of the two subcommands must be given, which is why Run can take anything that is
    // not regen to be check.
    assets_->require_subcommand(1);
    regen_ = assets_->add_subcommand(
        "regen",
        "Regenerate the prices of asset files whose autoInject is set, and reset a "
        "bridge outside its costs; nothing else in the files changes");
    // The parser stores its results straight into the members of this object, so the object must
    // stay in place until parsing is done.
    regen_->add_option("files", files_, "Asset files to rewrite")->required();
    check_ = assets_->add_subcommand(
        "check", "Load every asset under DIR and report each broken rule; status 1 when any");
    check_->add_option("dir", contentDir_, "The content folder (default: content)");
}

bool AssetsCommand::Chosen() const {
    return assets_->parsed();
}

int AssetsCommand::Run(std::ostream& out, std::ostream& err) const {
    if (regen_->parsed()) return Regen(files_, out, err);
    return Check(contentDir_, out);
}

int AssetsCommand::Regen(const std::vector<std::filesystem::path>& files, std::ostream& out,
                         std::ostream& err) {
    int status = 0;
    // One bad file does not stop the others: its error is printed, the status becomes 1 and the
    // loop goes on.
    for (const std::filesystem::path& file : files) {
        const std::string name = file.string();
        try {
            std::string original;
            try {
                original = ReadFile(file);
            } catch (const std::exception& error) {
                // ReadFile's messages do not say which file they concern, so the name is added
                // here. RegenText puts the name into its own messages.
                throw std::runtime_error(name + ": " + error.what());
            }
            const RegenResult result = RegenText(name, original);
            // A file whose text did not change is not written, so its modification time stays as
            // it was.
            if (result.text != original) WriteFile(file, result.text);
            out << name << ": " << result.report << "\n";
        } catch (const std::exception& error) {
            err << error.what() << "\n";
            status = 1;
        }
    }
    return status;
}

AssetsCommand::RegenResult AssetsCommand::RegenText(const std::string& name,
                                                    const std::string& text) {
    nlohmann::json document;
    try {
        document = platform::AssetLibrary::ParseJson(name, text);
    } catch (const platform::ContentError& error) {
        // Callers get parse failures as runtime_error, the same type as the other refusals below.
        throw std::runtime_error(error.what());
    }
    const auto fault = [&](const std::string& what) {
        return std::runtime_error(name + ": " + what);
    };
    if (!document.is_object() || !document.contains("type") || !document["type"].is_string())
        throw fault("expected an asset {\"type\": \"ClassName\", \"fields\": {...}}");
    const std::string type = document["type"].get<std::string>();
    const platform::ClassInfo* info = platform::ClassRegistry::Find(type);
    if (!info) throw fault("unknown asset class \"" + type + "\"");
    // Compares class descriptions by address, so only these exact classes are regenerated. Other
    // known classes are handed back unchanged, which is a success and not an error.
    if (info != &UpgradeConfig::StaticClass() && info != &ZoneUnlockConfig::StaticClass())
        return {text, type + " has no authoring rules; unchanged"};

    std::unique_ptr<platform::Object> asset(info->create());
    PlainFieldReader reader;
    try {
        // A missing "fields" reads as an empty object, which leaves the asset with its defaults.
        platform::ReadFields(*asset, document.value("fields", nlohmann::json::object()), reader);
    } catch (const platform::FieldError& error) {
        throw fault(type + ", " + error.what());
    }

    // Optional because building the layout can itself throw and has to happen inside the try,
    // while the result is needed after it.
    std::optional<JsonText> layout;
    std::vector<std::string> changes;
    try {
        layout.emplace(text);
        changes = ApplyRules(*asset, *layout);
    } catch (const std::out_of_range& error) {
        throw fault(type + ", multiplier: " + error.what() + "; unchanged");
    } catch (const std::runtime_error& error) {
        throw fault(type + ", " + error.what());
    }
    if (changes.empty()) return {text, "unchanged"};
    std::string report = "rewritten:";
    // One price going from 10 to 12 reads "rewritten: values[1].cost 10 -> 12;".
    for (const std::string& change : changes) report += " " + change + ";";
    return {layout->Result(), report};
}

int AssetsCommand::Check(const std::filesystem::path& contentDir, std::ostream& out) {
    if (!std::filesystem::is_directory(contentDir)) {
        out << contentDir.string() << ": not a folder\n";
        return 1;
    }
    platform::AssetLibrary library(contentDir);
    std::set<std::string> storageLines;
    int problems = 0;
    int assets = 0;
    // Problems are printed through this one function, so the count that decides the final status
    // matches the printed lines.
    const auto report = [&](const std::string& line) {
        out << line << "\n";
        ++problems;
    };
    for (const std::string& file : ContentFiles(contentDir)) {
        nlohmann::json document;
        try {
            document = library.ReadJson(file);
        } catch (const platform::ContentError& error) {
            report(error.what());
            continue;
        }
        // Runs before the filter on "type" below, because scenes have no class of their own but
        // can still contain an upgrade system.
        FindStorageLines(document, storageLines);
        // A scene with a map: its worlds against the configuration.
        if (document.is_object() && document.contains("objects") &&
            NamesComponent(document, "WorldLoadingSystem"))
            for (const std::string& fault : MapFaults(library, file)) report(fault);
        // Scenes and the scene list are read by the scene loader; assets name their class.
        if (!document.is_object() || !document.contains("type")) continue;
        // Counted before loading, so an asset that fails to load is still part of the total in the
        // last line.
        ++assets;
        try {
            const platform::Object& asset = library.Load(file);
            for (const Vennor::ConfigFault& fault : Faults(asset))
                report(file + ": " + fault.field + ": " + fault.message);
            // A factory template whose settings cannot work would be switched off in play.
            if (const auto* tree = dynamic_cast<const platform::Template*>(&asset))
                for (const std::string& fault : FactoryComponent::FaultsIn(tree->Root()))
                    report(file + ": " + fault);
        } catch (const platform::ContentError& error) {
            report(error.what());
        }
    }
    // This waits for the end of the walk, since a file read late may name an asset read early. The
    // set holds each path once, so a line used by several scenes is reported once.
    for (const std::string& path : storageLines) {
        const platform::Object* asset = nullptr;
        try {
            asset = library.Find(path);
        } catch (const platform::ContentError& error) {
            report(error.what());
        }
        const auto* line = dynamic_cast<const UpgradeConfig*>(asset);
        // A failed lookup has already been reported and leaves a null pointer, which the cast
        // passes on as null. Assets of another class and lines with fewer than two levels are
        // skipped, so values[1] exists below.
        if (!line || line->Values().size() < 2) continue;
        // A price equal to the tutorial's money passes, since the player can just afford it.
        if (line->Values()[1].cost > kTutorialMoney)
            report(platform::AssetLibrary::Key(path) + ": values[1].cost: is " +
                   std::to_string(line->Values()[1].cost) +
                   "; the storage line's first level must cost at most " +
                   std::to_string(kTutorialMoney) + ", the money the tutorial grants for it");
    }
    out << "checked " << assets << " asset(s) in " << contentDir.string() << ": "
        << (problems == 0 ? "no problems" : std::to_string(problems) + " problem(s)") << "\n";
    return problems == 0 ? 0 : 1;
}

}  // namespace app
