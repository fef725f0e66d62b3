#include "app/assets_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/json_text.h"
#include "app/map_check.h"
#include "app/plain_field_reader.h"
#include "data/game_config.h"
#include "data/upgrade_config.h"
#include "data/zone_unlock_config.h"
#include "platform/assets.h"

namespace app {

namespace {

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open the file");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Writes beside the file and renames, so an interrupted write never leaves half a file.
void WriteFile(const std::filesystem::path& file, const std::string& text) {
    const std::filesystem::path temporary = file.string() + ".regen";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, file);
}

/// A price edit: the node that holds it (null when the member is absent) and its new value.
void EditNumber(JsonText& text, const JsonText::Node* node, std::int32_t before, std::int32_t after,
                const std::string& field, std::vector<std::string>& changes) {
    if (before == after) return;
    if (node) text.Replace(*node, std::to_string(after));
    changes.push_back(field + " " + std::to_string(before) + " -> " + std::to_string(after));
}

/// The generated fields of an upgrade line, back into its text.
std::vector<std::string> WriteBack(JsonText& text, const JsonText::Node& fields,
                                   const std::vector<std::int32_t>& before,
                                   const UpgradeConfig& config) {
    std::vector<std::string> changes;
    const JsonText::Node* values = fields.Member("values");
    for (std::size_t i = 0; i < before.size(); ++i) {
        const JsonText::Node& entry = values->elements[i];
        const std::int32_t after = config.Values()[i].cost;
        const JsonText::Node* cost = entry.Member("cost");
        const std::string field = "values[" + std::to_string(i) + "].cost";
        if (!cost && before[i] != after) {
            // An entry that left its price out (it read as 0) gets one, first in the entry.
            const std::string member = "\"cost\": " + std::to_string(after);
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
    const JsonText::Node* costs = fields.Member("costs");
    for (std::size_t i = 0; i < before.size(); ++i)
        EditNumber(text, &costs->elements[i], before[i], config.Costs()[i],
                   "costs[" + std::to_string(i) + "]", changes);
    // A bridge that changes was out of range, so it was written in the file.
    EditNumber(text, fields.Member("bridge"), bridgeBefore, config.Bridge(), "bridge", changes);
    return changes;
}

/// Runs the rules on one file; returns the line that reports it.
std::string RegenFile(const std::filesystem::path& file) {
    const std::string original = ReadFile(file);
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(original, nullptr, true, true);
    } catch (const nlohmann::json::parse_error& error) {
        throw std::runtime_error(std::string("invalid JSON: ") + error.what());
    }
    if (!document.is_object() || !document.contains("type") || !document["type"].is_string())
        throw std::runtime_error("expected an asset {\"type\": \"ClassName\", \"fields\": {...}}");
    const std::string type = document["type"].get<std::string>();
    const platform::ClassInfo* info = platform::ClassRegistry::Find(type);
    if (!info) throw std::runtime_error("unknown asset class \"" + type + "\"");
    if (info != &UpgradeConfig::StaticClass() && info != &ZoneUnlockConfig::StaticClass())
        return type + " has no authoring rules; unchanged";

    std::unique_ptr<platform::Object> asset(info->create());
    const nlohmann::json fieldsData = document.value("fields", nlohmann::json::object());
    PlainFieldReader reader;
    try {
        platform::ReadFields(*asset, fieldsData, reader);
    } catch (const platform::FieldError& error) {
        throw std::runtime_error(type + ", " + error.what());
    }

    JsonText text(original);
    static const JsonText::Node kNoFields{JsonText::Node::Kind::Object};
    const JsonText::Node* fields = text.Root().Member("fields");
    if (!fields) fields = &kNoFields;
    std::vector<std::string> changes;
    try {
        if (auto* upgrade = dynamic_cast<UpgradeConfig*>(asset.get())) {
            std::vector<std::int32_t> before;
            for (const MultiValue& level : upgrade->Values()) before.push_back(level.cost);
            upgrade->ApplyAuthoringRules();
            changes = WriteBack(text, *fields, before, *upgrade);
        } else {
            auto& zone = dynamic_cast<ZoneUnlockConfig&>(*asset);
            const std::vector<std::int32_t> before = zone.Costs();
            const std::int32_t bridge = zone.Bridge();
            zone.ApplyAuthoringRules();
            changes = WriteBack(text, *fields, before, bridge, zone);
        }
    } catch (const std::out_of_range& error) {
        throw std::runtime_error(type + ", multiplier: " + error.what() + "; unchanged");
    }
    if (changes.empty()) return "unchanged";
    WriteFile(file, text.Result());
    std::string line = "rewritten:";
    for (const std::string& change : changes) line += " " + change + ";";
    return line;
}

/// Every .json file under `root`, as paths relative to it, sorted.
std::vector<std::string> ContentFiles(const std::filesystem::path& root) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(std::filesystem::relative(entry.path(), root).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

/// The storage lines: assets that an UpgradeSystem anywhere in `data` names as its `storage`.
void FindStorageLines(const nlohmann::json& data, std::set<std::string>& lines) {
    if (data.is_object()) {
        const auto type = data.find("type");
        const auto fields = data.find("fields");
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
    if (const auto* upgrade = dynamic_cast<const UpgradeConfig*>(&asset)) return upgrade->Faults();
    if (const auto* zone = dynamic_cast<const ZoneUnlockConfig*>(&asset)) return zone->Faults();
    if (const auto* game = dynamic_cast<const Vennor::GameConfig*>(&asset)) return game->Faults();
    return {};
}

}  // namespace

AssetsCommand::AssetsCommand(CLI::App& cli) {
    assets_ = cli.add_subcommand("assets", "Author and check the configuration assets");
    assets_->require_subcommand(1);
    regen_ = assets_->add_subcommand(
        "regen",
        "Regenerate the prices of asset files whose autoInject is set, and reset a "
        "bridge outside its costs; nothing else in the files changes");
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
    for (const std::filesystem::path& file : files) {
        try {
            out << file.string() << ": " << RegenFile(file) << "\n";
        } catch (const std::exception& error) {
            err << file.string() << ": " << error.what() << "\n";
            status = 1;
        }
    }
    return status;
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
        FindStorageLines(document, storageLines);
        // A scene with a map: its worlds against the configuration.
        if (document.is_object() && document.contains("objects") &&
            NamesComponent(document, "WorldLoadingSystem"))
            for (const std::string& fault : MapFaults(library, file)) report(fault);
        // Scenes and the scene list are read by the scene loader; assets name their class.
        if (!document.is_object() || !document.contains("type")) continue;
        ++assets;
        try {
            const platform::Object& asset = library.Load(file);
            for (const Vennor::ConfigFault& fault : Faults(asset))
                report(file + ": " + fault.field + ": " + fault.message);
        } catch (const platform::ContentError& error) {
            report(error.what());
        }
    }
    for (const std::string& path : storageLines) {
        const platform::Object* asset = nullptr;
        try {
            asset = library.Find(path);
        } catch (const platform::ContentError& error) {
            report(error.what());
        }
        const auto* line = dynamic_cast<const UpgradeConfig*>(asset);
        if (!line || line->Values().size() < 2) continue;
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
