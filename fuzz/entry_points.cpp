/*
 * Drives the game's readers of outside input and throws Finding when a property fails to hold.
 * Each entry point follows the same pattern: hand the bytes to a reader, let the reader's
 * documented error end or narrow the checks, then run the result through a second pass and
 * compare. Comparisons are made on serialized bytes or text, which stand in for equality of
 * records. Most state is local to one call, but the scene entry point keeps an asset library and
 * the asset entry point a temporary folder for the life of the process, so those must not carry
 * one input's effects into the next.
 */
#include "entry_points.h"

#include <spdlog/spdlog.h>

#include <unistd.h>
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <typeinfo>

#include "app/assets_command.h"
#include "app/play_command.h"
#include "app/save_command.h"
#include "data/player_data.h"
#include "framework/installers/player_data_installer.h"
#include "framework/save/save_extension.h"
#include "framework/save/save_format_error.h"
#include "platform/analytics/analytics.h"
#include "platform/engine.h"
#include "platform/haptics/haptics.h"
#include "platform/headless_driver.h"
#include "platform/input/input.h"
#include "platform/physics/physics_module.h"
#include "platform/render/draw_list.h"
#include "platform/render/shadow_fit.h"
#include "platform/render/ui_mesh_builder.h"
#include "platform/scene/assets.h"
#include "platform/scene/scene_loader.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/font_atlas.h"

namespace fuzz {

namespace {

using Vennor::BinarySerializer;
using Vennor::PlayerData;
using Vennor::PlayerDataInstaller;
using Vennor::SaveExtension;
using Vennor::SaveFormatError;

const std::filesystem::path kContent = std::filesystem::path(PROSPECTOR_SOURCE_DIR) / "content";
const std::string kSaveKey(PlayerDataInstaller::saveKey);

// The view shares the input's memory and is not terminated by a zero byte, so it must not outlive
// the span; callers that need an owned string copy it.
std::string_view Text(std::span<const std::uint8_t> input) {
    return {reinterpret_cast<const char*>(input.data()), input.size()};
}

/// "std::logic_error: what it says", for a Finding about an exception that should not be.
std::string Describe(const std::exception& error) {
    return std::string(typeid(error).name()) + ": " + error.what();
}

// Two records count as equal here when these bytes are equal, so a member the serializer leaves
// out is not compared.
std::vector<std::uint8_t> RecordBytesOf(const PlayerData& record) {
    return BinarySerializer::Serialize(record, SaveExtension::TypeName<PlayerData>());
}

// Counts newline characters, so a message without a trailing newline gives 0 and one finished line
// gives 1. The two callers rely on that difference: exception texts must give 0, printed errors 1.
long Lines(const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
}

}  // namespace

void StoredText(std::span<const std::uint8_t> input) {
    const std::string_view text = Text(input);
    std::unique_ptr<PlayerData> decoded;
    // A refused text leaves decoded null, and that null selects the second set of checks further
    // down. Any other exception leaves the function uncaught and is reported as a crash of the
    // run.
    try {
        decoded = SaveExtension::Decode<PlayerData>(text);
    } catch (const SaveFormatError&) {
    }
    // Whether this version writes the record as the text holds it.
    bool exact = false;
    if (decoded) {
        const std::string encoded = SaveExtension::Encode(*decoded);
        // The second encoding is compared with the first and not with the input, because an
        // accepted text may be spelled differently from what Encode writes.
        if (SaveExtension::Encode(*SaveExtension::Decode<PlayerData>(encoded)) != encoded)
            throw Finding("a record read from a stored text does not read back as it was written");
        exact = encoded == text;
    }

    // The start-up load, from a store holding the text.
    platform::MemoryKeyValueStore store;
    store.Set(kSaveKey, text);
    std::unique_ptr<PlayerData> loaded;
    try {
        loaded = PlayerDataInstaller::LoadFrom(store);
    } catch (const std::exception& error) {
        // The load has to deal with a damaged text by itself, so even SaveFormatError is a finding
        // here, unlike in the direct decode above.
        throw Finding("the start-up load threw " + Describe(error));
    }
    const std::string aside = kSaveKey + std::string(SaveExtension::kDamagedSuffix);
    if (decoded) {
        if (RecordBytesOf(*loaded) != RecordBytesOf(*decoded))
            throw Finding("the start-up load read another record than the decoder");
        // A record this version would write otherwise is read by name and kept aside as well,
        // whole, for the next save replaces it.
        if (store.Entries().size() != (exact ? 1u : 2u) || store.Get(kSaveKey) != text ||
            (!exact && (!store.HasKey(aside) || store.Get(aside) != text)))
            throw Finding("the start-up load changed a stored record it could read");
    } else {
        // For an unreadable text the main key must end up gone and the text must sit under the
        // aside key, so the next save cannot overwrite the only copy.
        if (RecordBytesOf(*loaded) != RecordBytesOf(PlayerData()))
            throw Finding("a stored text that cannot be read did not give the default record");
        if (store.HasKey(kSaveKey) || !store.HasKey(aside) || store.Get(aside) != text)
            throw Finding("a stored text that cannot be read was not kept aside whole");
    }
}

void RecordBytes(std::span<const std::uint8_t> input) {
    // Runs before the record decoder, so bytes that are no valid record still exercise the Base64
    // round trip.
    if (Vennor::Base64::Decode(Vennor::Base64::Encode(input)) !=
        std::vector<std::uint8_t>(input.begin(), input.end()))
        throw Finding("Base64 does not give back the bytes it encoded");
    PlayerData record;
    try {
        BinarySerializer::Deserialize(input, SaveExtension::TypeName<PlayerData>(), record);
    } catch (const SaveFormatError&) {
        return;
    }
    // The input itself is no yardstick, since the decoder may accept bytes it would write
    // otherwise. What it wrote must be stable: the record read from those bytes has to serialize
    // to exactly the same bytes again.
    const std::vector<std::uint8_t> written = RecordBytesOf(record);
    PlayerData again;
    try {
        BinarySerializer::Deserialize(written, SaveExtension::TypeName<PlayerData>(), again);
    } catch (const SaveFormatError& error) {
        throw Finding(std::string("a written record does not read back: ") + error.what());
    }
    if (RecordBytesOf(again) != written)
        throw Finding("a written record reads back with other members");
}

void SceneText(std::span<const std::uint8_t> input) {
    constexpr std::string_view kPath = "scenes/fuzz_input.json";
    // Kept for every input: the content's templates and assets are read on first use only.
    static platform::AssetLibrary& assets = *new platform::AssetLibrary(kContent);
    nlohmann::json document;
    try {
        document = platform::AssetLibrary::ParseJson(kPath, Text(input));
    } catch (const platform::ContentError&) {
        return;
    }

    // The services and modules of a headless run, in the order the game makes them.
    platform::MemoryKeyValueStore store;
    platform::RecordingAnalytics analytics;
    platform::CountingHaptics haptics;
    // Declaration order matters: the engine holds pointers to the services above it, and the
    // modules below are built on the engine. Locals are destroyed in reverse, so modules go first,
    // then the engine, then the services.
    platform::Engine engine;
    engine.Provide<platform::KeyValueStore>(&store);
    engine.Provide<platform::Analytics>(&analytics);
    engine.Provide<platform::Haptics>(&haptics);
    engine.Provide<platform::AssetLibrary>(&assets);
    platform::PhysicsModule physics(engine);
    platform::Input controls(engine);
    engine.Screen() = {1280, 720};
    const platform::SceneLoader loader(assets);
    // What a drawn frame works out before it calls OpenGL: the shapes, the shadow fit and the
    // UI's quads with their text set.
    platform::DrawList shapes;
    const platform::ShadowFitSettings shadows;
    platform::UiMeshBuilder ui(platform::FontAtlas::Shared());
    try {
        engine.LoadScene([&](platform::Scene& scene) { loader.Build(kPath, document, scene); });
        platform::HeadlessDriver driver(engine, 1.0f / 30.0f);
        // Six frames of 1/30 s make 0.2 s of game time, which keeps one input cheap. A scene that
        // asks to quit ends the loop early.
        for (int frame = 0; frame < 6 && !engine.QuitRequested(); ++frame) {
            driver.RunFrames(1);
            // The gathering and the UI layout run after every step inside the same try block, so
            // an exception from either is a finding just like one from the load.
            shapes.Gather(engine.GetScene(), &shadows);
            ui.Build(engine, engine.Screen());
        }
    } catch (const platform::ContentError&) {
    } catch (const std::exception& error) {
        throw Finding("loading or running the scene threw " + Describe(error));
    }
    // Down while the modules its components talk to are still there.
    engine.LoadScene([](platform::Scene&) {});
    // Every input uses this same path in the shared library, so the entry is dropped to keep one
    // scene from showing up in the next run.
    assets.Forget(kPath);
}

void AssetText(std::span<const std::uint8_t> input) {
    constexpr std::string_view kPath = "config/fuzz_input.json";
    // A content folder of the game's assets and the input, so references between them resolve.
    struct Folder {
        // The process id in the name keeps fuzzers running side by side from writing into each
        // other's folder.
        std::filesystem::path root = std::filesystem::temp_directory_path() /
                                     ("prospector-fuzz-assets-" + std::to_string(::getpid()));
        Folder() {
            // A process that was killed leaves its folder behind, and ids are reused, so the old
            // content goes before the copy.
            std::filesystem::remove_all(root);
            std::filesystem::create_directories(root);
            std::filesystem::copy(kContent / "config", root / "config",
                                  std::filesystem::copy_options::recursive);
        }
        ~Folder() {
            // The error_code overload reports failure without throwing, which a destructor must
            // not do.
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        }
    };
    // Static, so the configuration is copied once per process. Only the input file changes between
    // calls, and it is truncated and rewritten each time.
    static const Folder folder;
    const std::string text(Text(input));
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the check opens the file.
    std::ofstream(folder.root / kPath, std::ios::binary | std::ios::trunc) << text;

    std::ostringstream report;
    try {
        // The returned status and the report are ignored: finding faults in a generated asset is a
        // normal result, and only an exception counts.
        app::AssetsCommand::Check(folder.root, report);
    } catch (const std::exception& error) {
        throw Finding("`assets check` threw " + Describe(error));
    }

    app::AssetsCommand::RegenResult first;
    try {
        first = app::AssetsCommand::RegenText(std::string(kPath), text);
    } catch (const std::runtime_error& error) {
        // A runtime_error is the accepted way to refuse, provided it fits on one line. The handler
        // after this one catches the other exception types, such as logic errors, as findings.
        if (Lines(error.what()) != 0)
            throw Finding("`assets regen` gave an error of more than one line: " +
                          std::string(error.what()));
        return;
    } catch (const std::exception& error) {
        throw Finding("`assets regen` threw " + Describe(error));
    }
    // When nothing was rewritten, a second pass would repeat the first with the same text, so
    // there is nothing to compare.
    if (first.text == text) return;
    try {
        const app::AssetsCommand::RegenResult second =
            app::AssetsCommand::RegenText(std::string(kPath), first.text);
        if (second.text != first.text || second.report != "unchanged")
            throw Finding("a second `assets regen` changed the text again: " + second.report);
    } catch (const std::exception& error) {
        // The Finding thrown inside this try is itself a std::exception and lands here too. It is
        // passed on as it is, so that its message is not wrapped in the wrong explanation.
        if (dynamic_cast<const Finding*>(&error)) throw;
        throw Finding("`assets regen` cannot read what it wrote: " + Describe(error));
    }
}

void CommandLine(std::span<const std::uint8_t> input) {
    std::vector<std::string> words;
    std::istringstream lines{std::string(Text(input))};
    // An empty line becomes an empty word, while a final newline adds none: "a", an empty line and
    // "b" give three words.
    for (std::string word; std::getline(lines, word);) words.push_back(word);

    // The whole line through the command line's parser, as `prospector` reads it.
    {
        CLI::App cli;
        cli.require_subcommand(0, 1);
        const app::SaveCommand save(cli);
        const app::AssetsCommand assets(cli);
        const app::PlayCommand play(cli);
        std::vector<std::string> arguments = {"prospector"};
        arguments.insert(arguments.end(), words.begin(), words.end());
        std::vector<char*> argv;
        // The pointers refer to the strings inside arguments, so that vector must not grow or
        // change once this loop has started.
        for (std::string& argument : arguments) argv.push_back(argument.data());
        bool parsed = true;
        try {
            cli.parse(static_cast<int>(argv.size()), argv.data());
        } catch (const CLI::ParseError&) {
            // ParseError is also how CLI11 ends a request for help, so a failed parse is an
            // ordinary outcome. It only switches off the option checks below, and the words still
            // go on to the assignment test.
            parsed = false;
        } catch (const std::exception& error) {
            throw Finding("the command line's parser threw " + Describe(error));
        }
        // What the game loop counts with must be a number it can count to.
        const app::PlayOptions& options = play.Options();
        // Infinity is greater than any limit, so the comparison alone would let it through;
        // isfinite rejects it, and NaN as well.
        const auto finiteAbove = [](double value, double low) {
            return std::isfinite(value) && value > low;
        };
        // Options are only meaningful when the parse succeeded and play was picked. The step must
        // lie above 0 and up to 1 second, each side of the window within 64 to 8192, and the two
        // optional limits must be positive when given.
        if (parsed && play.Chosen() &&
            (!finiteAbove(options.dt, 0.0) || options.dt > 1.0 ||
             (options.seconds && !finiteAbove(*options.seconds, 0.0)) ||
             (options.frames && *options.frames <= 0) || options.width < 64 ||
             options.width > 8192 || options.height < 64 || options.height > 8192))
            throw Finding("`play` took options it cannot run with");
    }

    // The words as `save set` assignments: all of them are stored, or none.
    platform::MemoryKeyValueStore store;
    PlayerData stored;
    stored.money = 5;
    // A record is stored beforehand so that a refused assignment has something it could damage;
    // the exact text is kept for that comparison.
    SaveExtension::Save(store, stored, kSaveKey);
    const std::string before = store.Get(kSaveKey);
    std::ostringstream out;
    std::ostringstream err;
    int status = 0;
    try {
        status = app::SaveCommand::Set(store, words, out, err);
    } catch (const std::exception& error) {
        throw Finding("`save set` threw " + Describe(error));
    }
    if (status == 0) {
        if (!err.str().empty()) throw Finding("`save set` stored and reported an error");
        std::unique_ptr<PlayerData> record;
        try {
            record = SaveExtension::Decode<PlayerData>(store.Get(kSaveKey));
        } catch (const SaveFormatError& error) {
            throw Finding(std::string("`save set` stored a record it cannot read: ") +
                          error.what());
        }
        // Each member holds the last value given for it, as it was written: nothing wrapped.
        for (const auto& [owner, field] : platform::AllFields(PlayerData::StaticClass())) {
            const std::string prefix = field->name + "=";
            // Searches from the back because later words win: with "money=1" and then "money=7"
            // the stored member must be 7.
            const auto last = std::find_if(words.rbegin(), words.rend(), [&](const auto& word) {
                return word.starts_with(prefix);
            });
            if (last == words.rend()) continue;
            // Both sides pass through a JSON dump, so differences in spacing do not matter but
            // differences in value do. A 32-bit member given 4294967297 that wrapped to 1 would
            // show up as two different texts.
            const std::string given =
                platform::AssetLibrary::ParseJson("", last->substr(prefix.size())).dump();
            // The cast moves from the record to the part of it that belongs to the class declaring
            // the field, and the field is located from there; inherited fields need this step.
            const std::string kept =
                field->type->Write(field->In(owner->cast(record.get()))).dump();
            if (given != kept)
                throw Finding("`save set " + *last + "` stored " + field->name + " = " + kept);
        }
    } else {
        if (store.Get(kSaveKey) != before) throw Finding("a refused `save set` changed the record");
        if (Lines(err.str()) != 1)
            throw Finding("a refused `save set` did not say why in one line: " + err.str());
    }
}

const std::vector<EntryPoint>& EntryPoints() {
    // The fuzz target looks its function up by these names and aborts when none matches, so a
    // renamed entry must be renamed in the build as well.
    static const std::vector<EntryPoint> entries = {
        {"stored_text", StoredText}, {"record_bytes", RecordBytes}, {"scene_text", SceneText},
        {"asset_text", AssetText},   {"command_line", CommandLine},
    };
    return entries;
}

void QuietLog() {
    spdlog::set_level(spdlog::level::off);
}

}  // namespace fuzz
