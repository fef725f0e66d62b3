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
std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const auto begin = text.begin();
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(
                                     begin, begin + static_cast<std::ptrdiff_t>(offset), '\n'));
    const std::size_t lineStart =
        offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
    const std::size_t column =
        lineStart == std::string_view::npos ? offset + 1 : offset - lineStart;
    return {line, column};
}

/// The parser's own explanation without its "[json.exception...] parse error at ...:" prefix.
std::string ParseReason(const std::string& message) {
    const auto column = message.find("column ");
    const auto colon = column == std::string::npos ? column : message.find(": ", column);
    return colon == std::string::npos ? message : message.substr(colon + 2);
}

/// Builds the document from the parser's events, as the library's own builder does, and stops
/// at the first fault: a syntax error or number overflow (with the byte the parser reached) or
/// an array or object opened deeper than the limit.
class DocumentBuilder {
public:
    /// The library's error number for a number beyond the range of a double.
    static constexpr int kNumberOverflow = 406;

    explicit DocumentBuilder(nlohmann::json& root) : root_(root) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    bool number_integer(nlohmann::json::number_integer_t value) { return Put(value); }
    bool number_unsigned(nlohmann::json::number_unsigned_t value) { return Put(value); }
    bool number_float(nlohmann::json::number_float_t value, const nlohmann::json::string_t&) {
        return Put(value);
    }
    bool string(nlohmann::json::string_t& value) { return Put(std::move(value)); }
    bool binary(nlohmann::json::binary_t& value) { return Put(nlohmann::json::binary(value)); }
    bool start_object(std::size_t) { return Open(nlohmann::json::object()); }
    bool key(nlohmann::json::string_t& name) {
        key_ = std::move(name);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(nlohmann::json::array()); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t byte, const std::string& token,
                     const nlohmann::json::exception& error) {
        // The parser reports the byte it stopped at, counted from 1; a number that overflows
        // is reported after it, and named from its first character.
        if (error.id == kNumberOverflow) {
            faultOffset_ = byte > token.size() ? byte - token.size() : 0;
            fault_ = "the number " + token + " is beyond the range of a double";
        } else {
            faultOffset_ = byte == 0 ? 0 : byte - 1;
            fault_ = "invalid JSON: " + ParseReason(error.what());
        }
        return false;
    }

    /// What stopped the parser; empty when it was the nesting limit.
    const std::string& Fault() const { return fault_; }
    /// Where in the text the fault lies.
    std::size_t FaultOffset() const { return faultOffset_; }
    /// Whether the parser stopped at an array or object nested too deeply.
    bool TooDeep() const { return tooDeep_; }

private:
    /// Places `value` where the parser is: the root, the next element or the current member.
    nlohmann::json* Place(nlohmann::json value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        nlohmann::json& container = *open_.back();
        if (container.is_array()) {
            container.push_back(std::move(value));
            return &container.back();
        }
        nlohmann::json& member = container[key_];
        member = std::move(value);
        return &member;
    }
    bool Put(nlohmann::json value) {
        Place(std::move(value));
        return true;
    }
    bool Open(nlohmann::json container) {
        if (open_.size() >= static_cast<std::size_t>(AssetLibrary::kMaxJsonDepth)) {
            tooDeep_ = true;
            return false;
        }
        // Only the innermost open container grows, so the pointers to the outer ones hold.
        open_.push_back(Place(std::move(container)));
        return true;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }

    nlohmann::json& root_;
    std::vector<nlohmann::json*> open_;
    std::string key_;
    std::string fault_;
    std::size_t faultOffset_ = 0;
    bool tooDeep_ = false;
};

/// The offset of the bracket that opens nesting level `level` of `text`, read with the JSON
/// reader's rules for strings and comments; the text's size when there is none.
std::size_t OpeningOfLevel(std::string_view text, int level) {
    int depth = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        if (c == '"') {
            for (++at; at < text.size() && text[at] != '"'; ++at)
                if (text[at] == '\\') ++at;
        } else if (c == '/' && next == '/') {
            at = text.find_first_of("\r\n", at);
            if (at == std::string_view::npos) break;
        } else if (c == '/' && next == '*') {
            at = text.find("*/", at + 2);
            if (at == std::string_view::npos) break;
            ++at;
        } else if (c == '[' || c == '{') {
            if (++depth == level) return at;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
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
    return ParseJson(key, buffer.str());
}

nlohmann::json AssetLibrary::ParseJson(std::string_view name, std::string_view text) {
    const auto fault = [&](std::size_t offset, const std::string& what) {
        const auto [line, column] = LineAndColumn(text, offset);
        return ContentError((name.empty() ? "" : std::string(name) + ":") + std::to_string(line) +
                            ":" + std::to_string(column) + ": " + what);
    };
    // The reader takes a NUL byte for the end of the text; it is no part of a content file.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos)
        throw fault(nul, "a NUL byte; content files are text");
    nlohmann::json document;
    DocumentBuilder builder(document);
    if (nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true, true))
        return document;
    if (builder.TooDeep())
        throw fault(
            OpeningOfLevel(text, kMaxJsonDepth + 1),
            "arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    throw fault(builder.FaultOffset(), builder.Fault());
}

Object* AssetLibrary::Find(std::string_view path) const {
    const auto found = assets_.find(Key(path));
    return found == assets_.end() ? nullptr : found->second.get();
}

void AssetLibrary::Forget(std::string_view path) {
    const std::string key = Key(path);
    std::erase_if(assets_, [&](const auto& entry) {
        return entry.first == key || entry.first.starts_with(key + "#");
    });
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
