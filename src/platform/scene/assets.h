// The asset library: configuration assets and template files read from the content folder
// through the field declarations, owned and cached by path.
#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/reflection.h"

namespace platform {

/// A content file (scene, scene list, template or asset) that cannot be used. The message is one
/// line naming the file and the place in it: the object path, the component and the field.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Loads assets from JSON files under the content folder and owns them; an engine service.
///
/// An asset file is `{"type": "ClassName", "fields": {...}}`: the class is found by its
/// registered name and each field is read by its declared name. A field that holds an asset
/// (`T*`) names another asset file by its path relative to the content folder, which is loaded
/// in turn. A template file is `{"type": "Template", "object": {...}}` with an optional
/// "templates" section, in the object format of scene files (see scene_loader.h).
///
/// The same path always gives the same object. A load that fails throws ContentError and keeps
/// nothing it read on the way, so no half-read asset is ever handed out.
class AssetLibrary {
public:
    /// A library reading from `contentRoot`.
    explicit AssetLibrary(std::filesystem::path contentRoot);
    ~AssetLibrary();
    AssetLibrary(const AssetLibrary&) = delete;
    AssetLibrary& operator=(const AssetLibrary&) = delete;

    /// The folder asset paths are relative to.
    const std::filesystem::path& ContentRoot() const { return root_; }

    /// The asset at `path`, read on first use.
    Object& Load(std::string_view path);
    /// The asset at `path`, which must be of class `type` or derived from it.
    Object& Load(std::string_view path, const ClassInfo& type);
    /// The asset at `path` as a `T`.
    template <typename T>
    T& Load(std::string_view path) {
        return dynamic_cast<T&>(Load(path, ClassOf<T>()));
    }

    /// The asset cached under `path`, or null when it has not been loaded.
    Object* Find(std::string_view path) const;
    /// Takes `asset`, made elsewhere (the templates a scene file defines), under `path`; throws
    /// when the path is taken.
    Object& Add(std::string_view path, std::unique_ptr<Object> asset);
    /// Drops the asset held under `path` and the templates its file defines ("path#Name"), so
    /// the next read of the file builds them afresh: for tools that read many versions of one
    /// file. Nothing still in use may point at them.
    void Forget(std::string_view path);
    /// True while the template file at `path` is being read.
    bool Loading(std::string_view path) const;
    /// The number of assets held.
    std::size_t Count() const { return assets_.size(); }

    /// How deeply arrays and objects may nest in a content text. The readers of the data walk
    /// it recursively and the content needs a few dozen levels, so a deeper text is refused
    /// before anything walks it.
    static constexpr int kMaxJsonDepth = 256;

    /// Reads the content file at `path` as JSON (comments allowed); every fault of the text
    /// (see ParseJson) names the file, line and column.
    nlohmann::json ReadJson(std::string_view path) const;
    /// Parses `text` as JSON (comments allowed). Every fault -- a syntax error, a number beyond
    /// the range of a double, a NUL byte, nesting deeper than kMaxJsonDepth -- throws one
    /// ContentError "name:line:column: what" ("line:column: what" when `name` is empty).
    static nlohmann::json ParseJson(std::string_view name, std::string_view text);
    /// The key `path` is cached under: normalised and relative to the content folder. Throws for
    /// an empty or absolute path and for one that leaves the content folder.
    static std::string Key(std::string_view path);

private:
    Object& Read(const std::string& key);
    void Insert(const std::string& key, std::unique_ptr<Object> asset);
    void Rollback();

    std::filesystem::path root_;
    std::unordered_map<std::string, std::unique_ptr<Object>> assets_;
    /// Keys added since the outermost load began, dropped together when it fails.
    std::vector<std::string> pending_;
    /// Template files being read, to catch a template that contains an instance of itself.
    std::unordered_set<std::string> loading_;
    int depth_ = 0;
};

}  // namespace platform
