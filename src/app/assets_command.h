// `prospector assets`: the authoring tool of the configuration assets.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace app {

/// The `assets` subcommand: `regen FILE...` runs the authoring rules of the configuration assets
/// and rewrites only the values they change; `check [DIR]` loads every asset of a content folder
/// and reports each broken rule on its own line.
class AssetsCommand {
public:
    /// The money the tutorial grants before it asks for the first storage purchase, and so the
    /// highest price the storage line's first level may have.
    static constexpr int kTutorialMoney = 15;

    /// Adds `assets` with its commands to `cli`.
    explicit AssetsCommand(CLI::App& cli);

    /// Whether `assets` was given on the parsed command line.
    bool Chosen() const;
    /// Runs the chosen command; returns the exit status.
    int Run(std::ostream& out, std::ostream& err) const;

    /// What the authoring rules make of one asset text.
    struct RegenResult {
        /// The text with the values the rules change rewritten; the original when none change.
        std::string text;
        /// The report: "unchanged", "<Class> has no authoring rules; unchanged" or
        /// "rewritten: <field> <before> -> <after>; ...".
        std::string report;
    };

    /// Applies the authoring rules to each asset file and rewrites the values that change,
    /// leaving every other byte; 1 when a file could not be read or written, else 0.
    static int Regen(const std::vector<std::filesystem::path>& files, std::ostream& out,
                     std::ostream& err);
    /// Applies the authoring rules to the asset text `text` of the file `name`. Anything that
    /// keeps them from running throws std::runtime_error with one line that starts with `name`.
    static RegenResult RegenText(const std::string& name, const std::string& text);
    /// Loads every asset under `contentDir` and prints one line per structural fault or broken
    /// invariant ("file: field: what"), the settings of the factories in templates included,
    /// and checks the map of every scene that has one against
    /// the configuration (MapFaults); 1 when any was found, else 0.
    static int Check(const std::filesystem::path& contentDir, std::ostream& out);

private:
    CLI::App* assets_ = nullptr;
    CLI::App* regen_ = nullptr;
    CLI::App* check_ = nullptr;
    std::vector<std::filesystem::path> files_;
    std::filesystem::path contentDir_ = "content";
};

}  // namespace app
