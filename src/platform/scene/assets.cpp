#include "platform/scene/assets.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/component.h"
#include "platform/core/printable_text.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/template.h"

namespace platform {

namespace {

/// Resolves the references of an asset's fields: other assets by path, never scene objects.
class AssetFieldReader final : public FieldReader {
public:
    explicit AssetFieldReader(AssetLibrary& library) : library_(library) {}

    GameObject* ResolveObject(const nlohmann::json&) override {
        throw FieldError("an asset cannot refer to scene objects");
    }
    Component* ResolveComponent(const nlohmann::json&, const ClassInfo&) override {
        throw FieldError("an asset cannot refer to components of scene objects");
    }
    Object* ResolveAsset(const nlohmann::json& value, const ClassInfo& type) override {
        if (!value.is_string())
            throw FieldError("expected an asset path, got " + std::string(value.type_name()) + " " +
                             Excerpt(value.dump()));
        try {
            return &library_.Load(value.get<std::string>(), type);
        } catch (const ContentError& error) {
            throw FieldError(error.what());
        }
    }

private:
    AssetLibrary& library_;
};

/// Line and column (both from 1) of the character at byte offset `offset` of `text`.
std::pair<std::size_t, std::size_t> LineAndColumn(const std::string& text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const auto begin = text.begin();
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(
                                     begin, begin + static_cast<std::ptrdiff_t>(offset), '\n'));
    const std::size_t lineStart = offset == 0 ? std::string::npos : text.rfind('\n', offset - 1);
    const std::size_t column = lineStart == std::string::npos ? offset + 1 : offset - lineStart;
    return {line, column};
}

/// The parser's own explanation without its "[json.exception...] parse error at ...:" prefix.
std::string ParseReason(const std::string& message) {
    const auto column = message.find("column ");
    const auto colon = column == std::string::npos ? column : message.find(": ", column);
    return colon == std::string::npos ? message : message.substr(colon + 2);
}

}  // namespace

AssetLibrary::AssetLibrary(std::filesystem::path contentRoot) : root_(std::move(contentRoot)) {}

AssetLibrary::~AssetLibrary() = default;

std::string AssetLibrary::Key(std::string_view path) {
    if (path.empty()) throw ContentError("an asset path is empty");
    const std::filesystem::path given(path);
    if (given.is_absolute())
        throw ContentError("\"" + std::string(path) +
                           "\": asset paths are relative to the content folder");
    const std::string normal = given.lexically_normal().generic_string();
    if (normal == "." || normal == ".." || normal.starts_with("../"))
        throw ContentError("\"" + std::string(path) + "\": the path leaves the content folder");
    return normal;
}

nlohmann::json AssetLibrary::ReadJson(std::string_view path) const {
    const std::string key = Key(path);
    // A folder opens as a stream and reads as nothing, which would be reported as bad JSON.
    if (std::filesystem::is_directory(root_ / key))
        throw ContentError(key + ": is a folder, not a file (content folder " + root_.string() +
                           ")");
    std::ifstream file(root_ / key, std::ios::binary);
    if (!file)
        throw ContentError(key + ": cannot open the file (content folder " + root_.string() + ")");
    std::ostringstream buffer;
    buffer << file.rdbuf();
    const std::string text = buffer.str();
    try {
        return nlohmann::json::parse(text, nullptr, true, true);
    } catch (const nlohmann::json::parse_error& error) {
        // The parser reports the byte it stopped at, counted from 1.
        const auto [line, column] = LineAndColumn(text, error.byte == 0 ? 0 : error.byte - 1);
        throw ContentError(key + ":" + std::to_string(line) + ":" + std::to_string(column) +
                           ": invalid JSON: " + ParseReason(error.what()));
    }
}

Object* AssetLibrary::Find(std::string_view path) const {
    const auto found = assets_.find(Key(path));
    return found == assets_.end() ? nullptr : found->second.get();
}

bool AssetLibrary::Loading(std::string_view path) const {
    return loading_.contains(Key(path));
}

Object& AssetLibrary::Add(std::string_view path, std::unique_ptr<Object> asset) {
    const std::string key = Key(path);
    if (assets_.contains(key))
        throw ContentError(key + ": an asset is already held under this path");
    Object& result = *asset;
    Insert(key, std::move(asset));
    return result;
}

void AssetLibrary::Insert(const std::string& key, std::unique_ptr<Object> asset) {
    assets_.emplace(key, std::move(asset));
    if (depth_ > 0) pending_.push_back(key);
}

void AssetLibrary::Rollback() {
    // Newest first: a later asset may point at an earlier one, never the other way round.
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) assets_.erase(*it);
    pending_.clear();
    loading_.clear();
}

Object& AssetLibrary::Load(std::string_view path) {
    const std::string key = Key(path);
    if (const auto found = assets_.find(key); found != assets_.end()) return *found->second;
    ++depth_;
    try {
        Object& result = Read(key);
        if (--depth_ == 0) pending_.clear();
        return result;
    } catch (...) {
        if (--depth_ == 0) Rollback();
        throw;
    }
}

Object& AssetLibrary::Load(std::string_view path, const ClassInfo& type) {
    Object& asset = Load(path);
    if (!asset.GetClass().IsA(type))
        throw ContentError(Key(path) + ": the asset is a " + std::string(asset.GetClass().name) +
                           ", not a " + std::string(type.name));
    return asset;
}

Object& AssetLibrary::Read(const std::string& key) {
    const nlohmann::json document = ReadJson(key);
    if (!document.is_object() || !document.contains("type") || !document["type"].is_string())
        throw ContentError(key +
                           ": expected an object {\"type\": \"ClassName\", \"fields\": {...}}");
    const std::string type = document["type"].get<std::string>();

    if (type == Template::kClassName) {
        // Cached before it is read, so fields inside it may name the file itself.
        auto made = std::make_unique<Template>(std::filesystem::path(key).stem().string());
        Template& result = *made;
        Insert(key, std::move(made));
        loading_.insert(key);
        SceneLoader(*this).ReadTemplate(key, document, result);
        loading_.erase(key);
        return result;
    }

    for (const auto& [name, _] : document.items())
        if (name != "type" && name != "fields")
            throw ContentError(key + ": unknown key \"" + name +
                               "\" (an asset file has \"type\" and \"fields\")");
    const ClassInfo* info = ClassRegistry::Find(type);
    if (!info) throw ContentError(key + ": unknown asset class \"" + type + "\"");
    if (!info->create || info->IsA(Component::StaticClass()))
        throw ContentError(key + ": class " + type + " cannot be created as an asset");
    std::unique_ptr<Object> made(info->create());
    Object& result = *made;
    // Cached before its fields are read, so assets may refer to each other in a cycle.
    Insert(key, std::move(made));
    if (const auto fields = document.find("fields"); fields != document.end()) {
        AssetFieldReader reader(*this);
        try {
            ReadFields(result, *fields, reader);
        } catch (const FieldError& error) {
            throw ContentError(key + ": " + type + ", " + error.what());
        }
    }
    return result;
}

}  // namespace platform
