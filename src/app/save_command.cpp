/*
 * Shows, changes or removes the player record in the data folder's store. Run picks the action
 * after parsing; set and reset first take the folder lock and hold it until they return, while
 * show goes without. Show, Set and Reset read the record through ReadRecord and tell apart a
 * record that is absent, damaged, or readable but not exactly as this version would write it.
 * Results go to out, errors and warnings to err, and the return value is the exit status, 0 or 1.
 */
#include "app/save_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/data_dir.h"
#include "app/data_dir_lock.h"
#include "app/plain_field_reader.h"
#include "framework/installers/player_data_installer.h"
#include "framework/save/save_extension.h"
#include "framework/save/save_format_error.h"
#include "platform/core/printable_text.h"
#include "platform/scene/assets.h"
#include "platform/storage/sqlite_key_value_store.h"

namespace app {

namespace {

using platform::QuotedExcerpt;
using Vennor::PlayerData;
using Vennor::PlayerDataInstaller;
using Vennor::SaveExtension;
using StoredRecord = Vennor::StoredValue<PlayerData>;

const std::string kSaveKey(PlayerDataInstaller::saveKey);

/// The record's stored members, in declaration order.
std::vector<const platform::FieldInfo*> Members() {
    // Show and Set both use this list, so a field that is not public can be neither printed nor
    // assigned. The pointers belong to the class description, not to the caller.
    std::vector<const platform::FieldInfo*> members;
    for (auto [owner, field] : platform::AllFields(PlayerData::StaticClass()))
        if (field->visibility == platform::Visibility::Public) members.push_back(field);
    return members;
}

/// The stored record as read, or nothing when there is none; throws SaveFormatError when it is
/// damaged.
std::optional<StoredRecord> ReadRecord(const platform::KeyValueStore& store) {
    return SaveExtension::Read<PlayerData>(store, kSaveKey);
}

/// The start of the warning about a record that is not exactly what this version writes.
std::string NotExact(const StoredRecord& stored) {
    return "the stored record \"" + kSaveKey + "\" is not what this version writes (" +
           stored.HowItDiffers() + ")";
}

void ReportDamaged(const Vennor::SaveFormatError& error, std::ostream& err) {
    err << "error: the stored record \"" << kSaveKey << "\" is damaged (" << error.what()
        << "); nothing was changed, `prospector save reset` keeps it aside and starts afresh\n";
}

std::string ValueText(const PlayerData& record, const platform::FieldInfo& field) {
    // The value goes through its type to JSON text, so a string member appears in quotation marks,
    // as Set expects one to be typed.
    return field.type->Write(field.In(&record)).dump();
}

}  // namespace

SaveCommand::SaveCommand(CLI::App& cli) {
    save_ = cli.add_subcommand("save", "Show, change or remove the stored player record");
    save_->add_option("--data-dir", dataDir_,
                      "The data folder (default: $PROSPECTOR_DATA_DIR, else "
                      "$XDG_DATA_HOME/rad-prospector, else ~/.local/share/rad-prospector)");
    // Exactly one of the three commands must be given, which is why Run can take reset for granted
    // when neither show nor set was parsed.
    save_->require_subcommand(1);
    show_ = save_->add_subcommand("show", "Print every member of the stored record");
    show_->add_flag("--json", json_, "Print one JSON object with the members as keys");
    set_ = save_->add_subcommand("set", "Change members of the stored record and store it");
    set_->add_option("assignments", assignments_,
                     "NAME=VALUE, e.g. money=100 tutorialCompleted=true")
        ->required();
    reset_ = save_->add_subcommand("reset", "Remove the stored record");
    // --data-dir may also follow the command: `save show --data-dir DIR`.
    for (CLI::App* command : {show_, set_, reset_}) command->fallthrough();
}

bool SaveCommand::Chosen() const {
    return save_->parsed();
}

int SaveCommand::Run(std::ostream& out, std::ostream& err) const {
    try {
        const std::filesystem::path folder = DataDir::Find(dataDir_);
        DataDir::Create(folder);
        // Show returns before the lock is taken, so a running game that holds the folder does not
        // stop it.
        if (show_->parsed()) return Show(*DataDir::OpenStore(folder, false), json_, out, err);
        // A change is refused while a game holds the folder: the game would write its own
        // record over it a moment later.
        DataDir::CheckWritable(folder);
        // The lock lives until Run returns, and the store opened in a statement below is closed
        // before that, so the whole change happens under it.
        const std::optional<DataDirLock> lock = DataDirLock::Take(folder, DataDirLock::kWait);
        if (!lock) {
            err << "error: the data folder " << platform::Printable(folder.string())
                << " is in use by a running game; quit the game first (nothing was "
                << (set_->parsed() ? "stored" : "removed") << ")\n";
            return 1;
        }
        if (set_->parsed()) return Set(*DataDir::OpenStore(folder, true), assignments_, out, err);
        return ResetFolder(folder, out);
    } catch (const platform::StorageError& error) {
        err << "error: " << DataDir::StoreProblem(error) << "\n";
        return 1;
    } catch (const std::exception& error) {
        err << "error: " << error.what() << "\n";
        return 1;
    }
}

int SaveCommand::ResetFolder(const std::filesystem::path& folder, std::ostream& out) {
    const std::filesystem::path file = DataDir::StorageFile(folder);
    std::unique_ptr<platform::SqliteKeyValueStore> store;
    try {
        store = std::make_unique<platform::SqliteKeyValueStore>(file);
    } catch (const platform::StorageError& error) {
        // Only an unreadable file is replaced here. Any other fault goes on to Run, which prints
        // it and returns 1 with the file left in place.
        if (error.Fault() != platform::StorageFault::Unreadable) throw;
        // The old file has to be moved first, as the next line opens a new store at the same path.
        // That store is a temporary, closed again at the end of its statement.
        const std::filesystem::path aside = platform::SqliteKeyValueStore::MoveAside(file);
        platform::SqliteKeyValueStore(file).CheckWritable();
        out << "The save store " << error.what() << "; it was moved to "
            << platform::Printable(aside.string()) << " and a fresh store was started.\n";
        return 0;
    }
    store->CheckWritable();
    return Reset(*store, out);
}

int SaveCommand::Show(const platform::KeyValueStore& store, bool json, std::ostream& out,
                      std::ostream& err) {
    std::optional<StoredRecord> read;
    try {
        read = ReadRecord(store);
    } catch (const Vennor::SaveFormatError& error) {
        ReportDamaged(error, err);
        return 1;
    }
    const bool stored = read.has_value();
    if (stored && !read->exact)
        err << "warning: " << NotExact(*read) << "; shown by name, nothing was changed\n";
    const std::unique_ptr<PlayerData> record =
        stored ? std::move(read->value) : std::make_unique<PlayerData>();
    if (json) {
        // The note goes to the error stream so that the output stays one JSON object.
        if (!stored) err << "No stored record \"" << kSaveKey << "\"; these are the defaults.\n";
        // ordered_json keeps the members in the order they are added, that is, declaration order;
        // plain nlohmann::json would sort the keys.
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (const platform::FieldInfo* field : Members())
            object[field->name] = nlohmann::ordered_json::parse(ValueText(*record, *field));
        out << object.dump(2) << "\n";
        return 0;
    }
    out << (stored ? "Stored record \"" + kSaveKey + "\":\n"
                   : "No stored record \"" + kSaveKey + "\"; these are the defaults:\n");
    for (const platform::FieldInfo* field : Members())
        out << "  " << field->name << " = " << ValueText(*record, *field) << "\n";
    return 0;
}

int SaveCommand::Set(platform::KeyValueStore& store, const std::vector<std::string>& assignments,
                     std::ostream& out, std::ostream& err) {
    std::optional<StoredRecord> read;
    try {
        read = ReadRecord(store);
    } catch (const Vennor::SaveFormatError& error) {
        ReportDamaged(error, err);
        return 1;
    }
    // With no stored record the changes are applied to the defaults, so set can also create the
    // record.
    const std::unique_ptr<PlayerData> record =
        read ? std::move(read->value) : std::make_unique<PlayerData>();
    const std::vector<const platform::FieldInfo*> members = Members();
    std::vector<std::string> changes;
    // Every assignment is applied to the record in memory first; one bad one stores nothing.
    for (const std::string& assignment : assignments) {
        // The first equals sign splits the text, so a value may contain more of them: a=b=c gives
        // name a and value b=c. Without one, name is the whole text and the test below returns
        // before equals + 1 is used, which would wrap to 0.
        const auto equals = assignment.find('=');
        const std::string name = assignment.substr(0, equals);
        const auto found =
            std::find_if(members.begin(), members.end(),
                         [&](const platform::FieldInfo* f) { return f->name == name; });
        if (equals == std::string::npos || found == members.end()) {
            std::string known;
            for (const platform::FieldInfo* field : members)
                known += (known.empty() ? "" : ", ") + field->name;
            err << "error: " << QuotedExcerpt(assignment) << ": "
                << (equals == std::string::npos ? "expected NAME=VALUE"
                                                : "the record has no member " + QuotedExcerpt(name))
                << " (members: " << known << "); nothing was stored\n";
            return 1;
        }
        const platform::FieldInfo& field = **found;
        const std::string text = assignment.substr(equals + 1);
        try {
            nlohmann::json value;
            try {
                // The value is read as JSON: 100 is a number, true a flag, and text needs its own
                // quotation marks. A parse error is rethrown as a FieldError so that the handler
                // below gives the same kind of message for both failures.
                value = platform::AssetLibrary::ParseJson("", text);
            } catch (const platform::ContentError& error) {
                throw platform::FieldError(QuotedExcerpt(text) + " is not a value (" +
                                           error.what() + ")");
            }
            PlainFieldReader reader;
            // This writes straight into the record in memory, so of two assignments to the same
            // member the later one wins: money=1 money=2 stores 2.
            field.type->Read(field.In(record.get()), value, reader);
        } catch (const platform::FieldError& error) {
            err << "error: " << QuotedExcerpt(assignment) << ": " << error.what() << " (" << name
                << " is " << field.type->TypeName() << "); nothing was stored\n";
            return 1;
        }
        // The text comes from the record, not from the command line, so it shows the value as the
        // member now holds it.
        changes.push_back(name + " = " + ValueText(*record, field));
    }
    // The copy is made before Save, which puts the new text under the same key; afterwards the old
    // text would be gone.
    if (read && !read->exact)
        err << "warning: " << NotExact(*read) << "; its stored text was kept as \""
            << SaveExtension::KeepCopy(store, kSaveKey) << "\"\n";
    SaveExtension::Save(store, *record, kSaveKey);
    out << "Stored record \"" << kSaveKey << "\":";
    for (const std::string& change : changes) out << " " << change << ";";
    out << "\n";
    return 0;
}

int SaveCommand::Reset(platform::KeyValueStore& store, std::ostream& out) {
    // Past this test a record exists, so the result of ReadRecord can be used further down without
    // asking whether it is empty.
    if (!store.HasKey(kSaveKey)) {
        out << "There is no stored record \"" << kSaveKey << "\".\n";
        return 0;
    }
    std::optional<StoredRecord> read;
    try {
        read = ReadRecord(store);
    } catch (const Vennor::SaveFormatError&) {
        const std::string aside = SaveExtension::KeepDamaged(store, kSaveKey);
        out << "Removed the damaged stored record \"" << kSaveKey << "\"; its text is kept as \""
            << aside << "\".\n";
        return 0;
    }
    if (!read->exact) {
        // Members this version does not know are in that text only.
        const std::string aside = SaveExtension::KeepDamaged(store, kSaveKey);
        out << "Removed the stored record \"" << kSaveKey << "\"; it is not what this version "
            << "writes (" << read->HowItDiffers() << "), so its text is kept as \"" << aside
            << "\".\n";
        return 0;
    }
    // Only a record in exactly the form this version writes is deleted without a copy, since its
    // text holds nothing beyond the known members.
    store.Delete(kSaveKey);
    out << "Removed the stored record \"" << kSaveKey << "\".\n";
    return 0;
}

}  // namespace app
