/*
 * Turns scene and template JSON into object trees. A FileReader first reads the file's own
 * templates, then makes the objects with their transforms and components, queuing the component
 * fields in a Tree. TreeFieldReader then resolves references in those fields against the finished
 * tree, and the new templates go to the asset library last, once the rest has succeeded. Value
 * faults start as FieldError and become ContentError where the place in the file is known.
 * SceneLoader is the entry point and also reads the scene list. Queued fields point into the JSON
 * document, so it must outlive the read.
 */
#include "platform/scene/scene_loader.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>
#include <utility>

#include "platform/core/field_types.h"
#include "platform/core/printable_text.h"
#include "platform/scene/template.h"

namespace platform {

namespace {

using nlohmann::json;
using Keys = std::span<const std::string_view>;

constexpr std::string_view kObjectKeys[] = {
    "name", "id", "tag", "active", "position", "rotation", "scale", "components", "children"};
// An instance entry takes the plain object keys plus "template" and "overrides". A key added to
// the object format for Fill to read has to be added here too, or copies will refuse it.
constexpr std::string_view kInstanceKeys[] = {"template",   "name",     "id",       "tag",
                                              "active",     "position", "rotation", "scale",
                                              "components", "children", "overrides"};
// "id" is absent on purpose of uniqueness: the shared keys go to every copy, and Fill refuses an
// id that a tree already uses.
constexpr std::string_view kInstancesKeys[] = {
    "template", "name",   "axial",    "hexSize", "hexLayout",  "positions", "position",
    "tag",      "active", "rotation", "scale",   "components", "children",  "overrides"};
/// Keys of an instances entry that place the copies; the rest apply to every copy alike.
constexpr std::string_view kPlacementKeys[] = {"template",  "name",      "axial",   "hexSize",
                                               "hexLayout", "positions", "position"};
constexpr std::string_view kComponentKeys[] = {"type", "enabled", "fields"};
constexpr std::string_view kOverrideKeys[] = {"object", "component", "fields"};
constexpr std::string_view kReferenceKeys[] = {"path", "id", "component"};
constexpr std::string_view kInstancesEntryKeys[] = {"instances"};
constexpr std::string_view kSceneFileKeys[] = {"templates", "objects"};
constexpr std::string_view kTemplateFileKeys[] = {"type", "templates", "object"};

std::string Describe(const json& value) {
    return std::string(value.type_name()) + " " + Excerpt(value.dump());
}

std::string Quoted(std::string_view text) {
    return QuotedExcerpt(text);
}

bool Contains(Keys keys, std::string_view key) {
    for (std::string_view k : keys)
        if (k == key) return true;
    return false;
}

// Gives "type, enabled, fields" for the component keys; the separator is left out only while the
// result is still empty.
std::string Joined(Keys keys) {
    std::string result;
    for (std::string_view key : keys) result += (result.empty() ? "" : ", ") + std::string(key);
    return result;
}

/// The descendant of `from` at the relative `path` ("Child/Grandchild"), or null.
GameObject* Descend(GameObject& from, std::string_view path) {
    GameObject* current = &from;
    while (current && !path.empty()) {
        const auto slash = path.find('/');
        current = current->FindChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return current;
}

/// The height of the tree under `root` (1 for a lone object) and the number of its objects.
struct TreeSize {
    // The defaults describe an object without children, so a default TreeSize is also what
    // ReadEntry admits for a single plain object.
    int height = 1;
    std::size_t objects = 1;
};

// Recursive: the height is one more than the tallest child's, and the objects add up. A root with
// two children, one of which has a child of its own, gives height 3 and 4 objects.
TreeSize SizeOf(const GameObject& root) {
    TreeSize size;
    for (const auto& child : root.Children()) {
        const TreeSize below = SizeOf(*child);
        size.height = std::max(size.height, below.height + 1);
        size.objects += below.objects;
    }
    return size;
}

/// The number of objects from `parent` up to its root; 0 for none.
int DepthOf(const GameObject* parent) {
    int depth = 0;
    for (const GameObject* at = parent; at; at = at->Parent()) ++depth;
    return depth;
}

/// A component class named in a file; throws FieldError when there is none.
const ClassInfo& ComponentClass(const json& name) {
    if (!name.is_string())
        throw FieldError("expected a component class name, got " + Describe(name));
    const ClassInfo* info = ClassRegistry::Find(name.get<std::string>());
    if (!info) throw FieldError("unknown component class " + Quoted(name.get<std::string>()));
    // The registry also holds classes that are not components, such as assets, so a known name is
    // not enough. Callers rely on this check when they cast or attach what the class creates.
    if (!info->IsA(Component::StaticClass()))
        throw FieldError(std::string(info->name) + " is not a component class");
    return *info;
}

/// The first live component of class `type` (or derived) on `object`, or null.
Component* FirstComponent(const GameObject& object, const ClassInfo& type) {
    for (const auto& component : object.Components())
        if (component->IsAlive() && component->GetClass().IsA(type)) return component.get();
    return nullptr;
}

/// Local position of the hexagon at axial coordinates (q, r) in the XZ plane, for hexagons of
/// `size` from centre to corner. Pointy-top hexagons have a corner towards +Z, flat-top ones an
/// edge; r grows towards +Z in both.
Vec3 AxialPosition(int q, int r, float size, bool flatTop) {
    // At size 1, pointy-top cell (1, 0) lies at x 1.732, z 0 and cell (0, 1) at x 0.866, z 1.5:
    // each step in r shifts the row by half a cell. Flat-top swaps the roles, so (1, 0) lies at x
    // 1.5, z 0.866 and (0, 1) at x 0, z 1.732.
    const float root3 = std::sqrt(3.0f);
    if (flatTop) return {size * 1.5f * q, 0.0f, size * root3 * (r + 0.5f * q)};
    return {size * root3 * (q + 0.5f * r), 0.0f, size * 1.5f * r};
}

/// The objects of one tree being read, the scene's or one template's, where its references
/// resolve, and the component fields that wait until every object of the tree exists.
struct Tree {
    // Both pointers are borrowed. The component belongs to its object, and the fields belong to
    // the document or to an entry of derived_; both must stay in place until ReadPending has run.
    struct Pending {
        Component* component;
        const json* fields;
    };

    // A scene's tree has `scene` set and `root` null; a template's tree has `root` set and `scene`
    // null. Find, PlaceCopy and ReadEntry choose their way by this.
    Scene* scene = nullptr;
    GameObject* root = nullptr;
    /// Names the tree in messages: empty for the scene or a template file's own tree.
    std::string label;
    // Filled by Fill from this tree's own entries only. Copying a template does not bring along
    // the ids its description used, so those cannot be referred to from the tree that holds the
    // copy.
    std::unordered_map<std::string, GameObject*> ids;
    std::vector<Pending> pending;

    // Paths start at the root's own name in both cases. In a template whose root is "Tower",
    // "Tower/Gun" finds the child "Gun", while "Gun" alone gives null.
    GameObject* Find(std::string_view path) const {
        if (scene) return scene->Find(path);
        const auto slash = path.find('/');
        if (path.substr(0, slash) != root->Name()) return nullptr;
        return Descend(
            *root, slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1));
    }
    std::string Where(const GameObject& object) const {
        return (label.empty() ? "" : label + ", ") + "object " + Quoted(object.Path());
    }
};

class TreeFieldReader;

/// Reads one scene or template file. Objects are created first, component fields afterwards,
/// so a field may refer to any object of its tree wherever it stands in the file.
class FileReader {
public:
    FileReader(AssetLibrary& assets, std::string path, const json& document)
        : assets_(assets), path_(std::move(path)), document_(document) {}

    // The order matters: objects may be instances of local templates, and fields may refer to
    // objects anywhere in the scene. Committing last means that a file that fails leaves none of
    // its own templates in the library.
    void ReadScene(Scene& scene) {
        CheckTop(kSceneFileKeys);
        ReadLocalTemplates();
        Tree tree;
        tree.scene = &scene;
        if (const auto objects = document_.find("objects"); objects != document_.end()) {
            if (!objects->is_array())
                Fail("\"objects\"", "expected an array of objects, got " + Describe(*objects));
            for (std::size_t i = 0; i < objects->size(); ++i)
                ReadEntry((*objects)[i], tree, nullptr, "objects[" + std::to_string(i) + "]");
        }
        ReadPending(tree);
        CommitTemplates();
    }

    // Takes the same passes as a scene, except that the single tree under "object" goes into the
    // caller's template. BuildTemplate runs the field pass for that tree itself.
    void ReadTemplateFile(Template& into) {
        CheckTop(kTemplateFileKeys);
        ReadLocalTemplates();
        const auto object = document_.find("object");
        if (object == document_.end())
            Fail("", "\"object\" is missing: a template file holds its tree there");
        Tree tree;
        BuildTemplate(*object, into, tree);
        CommitTemplates();
    }

private:
    friend class TreeFieldReader;

    /// A template this file defines: read when first needed, handed to the library at the end.
    struct Local {
        // `description` points into the document. `made` owns a template built by this reader and
        // stays null when the library already had one; `ready` points to whichever of the two is
        // usable, and is null until then.
        const json* description = nullptr;
        std::unique_ptr<Template> made;
        Template* ready = nullptr;
        bool building = false;
    };

    // Builds "path: where: what", or "path: what" when `where` is empty. Callers count on it not
    // returning and go straight on to use the value they have just checked.
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw ContentError(path_ + ": " + (where.empty() ? "" : where + ": ") + what);
    }

    // Unknown keys are errors rather than being ignored, so a misspelt "positon" is reported with
    // the list of valid keys instead of leaving the object at its default place.
    void CheckKeys(const json& object, Keys allowed, const std::string& where) const {
        for (const auto& [key, _] : object.items())
            if (!Contains(allowed, key))
                Fail(where,
                     "unknown key " + Quoted(key) + " (expected one of: " + Joined(allowed) + ")");
    }

    /// Counts a tree of `size` about to be made under `parent` (a root when null); fails when
    /// it would nest too deeply or the file would make too many objects.
    void Admit(const TreeSize& size, const GameObject* parent, const std::string& where) {
        // DepthOf counts the parent itself, so a tree of height 2 under an object on level 3
        // reaches level 5, and that is what is compared with the limit. Callers admit a tree
        // before making it, so an oversized one is refused before its objects are allocated.
        if (DepthOf(parent) + size.height > SceneLoader::kMaxObjectDepth)
            Fail(where, "objects nest deeper than " + std::to_string(SceneLoader::kMaxObjectDepth) +
                            " levels (template copies count)");
        objects_ += size.objects;
        if (objects_ > SceneLoader::kMaxObjects)
            Fail(where, "the file makes more than " + std::to_string(SceneLoader::kMaxObjects) +
                            " objects (template copies count)");
    }

    void CheckTop(Keys allowed) const {
        if (!document_.is_object())
            Fail("", "expected a JSON object, got " + std::string(document_.type_name()));
        CheckKeys(document_, allowed, "");
    }

    /// The value under `key` of `entry` as a `V`, or `fallback` when the key is absent.
    template <typename V>
    V ReadValue(const json& entry, const std::string& key, const std::string& where,
                const V& fallback) const {
        // An absent key leaves the fallback as it is; a key that is present must hold a readable
        // value, and null does not count as absent here.
        const auto value = entry.find(key);
        return value == entry.end() ? fallback : ReadAs<V>(*value, Quoted(key), where);
    }

    /// Reads `value` as a `V` through the value types of the field declarations, so placements
    /// read and fail like fields do.
    template <typename V>
    V ReadAs(const json& value, const std::string& label, const std::string& where) const {
        // Placement values are plain data with no tree to look in, so each kind of reference is
        // refused with the same message.
        struct NoReferences final : FieldReader {
            GameObject* ResolveObject(const json&) override {
                throw FieldError("expected a value");
            }
            Component* ResolveComponent(const json&, const ClassInfo&) override {
                throw FieldError("expected a value");
            }
            Object* ResolveAsset(const json&, const ClassInfo&) override {
                throw FieldError("expected a value");
            }
        } reader;
        V result{};
        try {
            FieldTypeOf<V>::Get().Read(&result, value, reader);
        } catch (const FieldError& error) {
            Fail(where, label + ": " + error.what());
        }
        return result;
    }

    /// Runs `read`, turning a FieldError into a ContentError that says where it happened.
    template <typename Read>
    decltype(auto) At(const std::string& where, Read&& read) {
        // The return type is decltype(auto) so that a callback returning a reference passes it on
        // without a copy. The callbacks spell out `-> Template&` or `-> const ClassInfo&` for the
        // same reason: a lambda's deduced type would drop the reference.
        try {
            return read();
        } catch (const FieldError& error) {
            Fail(where, error.what());
        }
    }

    // Templates -----------------------------------------------------------------------------------

    void ReadLocalTemplates() {
        const auto templates = document_.find("templates");
        if (templates == document_.end()) return;
        if (!templates->is_object())
            Fail("\"templates\"",
                 "expected an object of templates by name, got " + Describe(*templates));
        // All names are registered before any template is read, so a template may use one that is
        // defined further down. The map is not added to after this, which keeps the loop below
        // valid while LocalTemplate calls itself for other names.
        for (const auto& [name, description] : templates->items())
            locals_[name].description = &description;
        // Every template is read, used or not, so a fault in one shows when the file loads.
        for (const auto& [name, _] : locals_) LocalTemplate(name, false);
    }

    void CommitTemplates() {
        // Only templates made by this reader are added, under keys such as "scenes/a.json#Tower";
        // those found in the library are already there, and Add throws for a taken path. Moving
        // the unique_ptr leaves the Template at its address, so fields that point to it stay
        // valid.
        for (auto& [name, local] : locals_)
            if (local.made) assets_.Add(path_ + "#" + name, std::move(local.made));
    }

    // Builds a local template on first need, so templates that use each other are read in the
    // order of their dependencies. `forInstance` tells a copy, which needs the finished tree, from
    // a field that only stores a pointer to the template.
    Template& LocalTemplate(const std::string& name, bool forInstance) {
        Local& local = locals_.at(name);
        if (local.ready) return *local.ready;
        if (local.building) {
            // With A holding an instance of B and B one of A, reading A starts B, which asks for A
            // while it is still building. Copying it then would take a half-made tree, and the
            // nesting would have no end.
            if (forInstance)
                throw FieldError("template " + Quoted(name) +
                                 " would contain an instance of itself");
            return *local.made;  // a field naming the template it is part of
        }
        // Templates of a scene file read before are kept by the library; a reload reuses them.
        if (auto* cached = dynamic_cast<Template*>(assets_.Find(path_ + "#" + name)))
            return *(local.ready = cached);
        // Set before BuildTemplate, which may come back here for the same name; the branch above
        // needs both the flag and the object in `made` to answer that call.
        local.building = true;
        local.made = std::make_unique<Template>(name);
        Tree tree;
        // Prefixes the object in messages, as in: template "Tower", object "Tower/Gun".
        tree.label = "template " + Quoted(name);
        BuildTemplate(*local.description, *local.made, tree);
        local.building = false;
        local.ready = local.made.get();
        return *local.ready;
    }

    /// The template that `value` names: one of this file's, or a template file. Throws FieldError.
    Template& TemplateFor(const json& value, bool forInstance) {
        if (!value.is_string())
            throw FieldError("expected a template name or template file path, got " +
                             Describe(value));
        const std::string name = value.get<std::string>();
        // The file's own names win over paths, so a local template is used even if its name ends
        // in ".json".
        if (locals_.contains(name)) return LocalTemplate(name, forInstance);
        if (!name.ends_with(".json"))
            throw FieldError(
                "no template " + Quoted(name) +
                " in this file (template files are named by their path, ending in .json)");
        try {
            // Checked before Load, because a template file that is still being read has no
            // complete tree to copy. A mere field reference skips this check.
            if (forInstance && assets_.Loading(name))
                throw FieldError("template file " + AssetLibrary::Key(name) +
                                 " would contain an instance of itself");
            return dynamic_cast<Template&>(assets_.Load(name, Template::StaticClass()));
        } catch (const ContentError& error) {
            // Becomes a FieldError so that the caller can put the place in this file in front of
            // it; the message then names both the file that refers and the file that failed.
            throw FieldError(error.what());
        }
    }

    /// Reads `description` into the root of the empty template `into`.
    void BuildTemplate(const json& description, Template& into, Tree& tree) {
        GameObject& root = into.Root();
        tree.root = &root;
        // Taken before a base is copied in, so an unnamed root goes by the name `into` came with,
        // whatever the copy does to the root.
        const std::string rootName = root.Name();
        if (!description.is_object())
            Fail(tree.Where(root), "expected an object, got " + Describe(description));
        // A template has exactly one root, while "instances" may stand for many objects or none.
        if (description.contains("instances"))
            Fail(tree.Where(root), "the root of a template cannot be \"instances\"");
        const auto name = ReadName(description, tree.Where(root));
        if (const auto base = description.find("template"); base != description.end()) {
            Template& original = At(tree.Where(root) + ", \"template\"",
                                    [&]() -> Template& { return TemplateFor(*base, true); });
            // The base is copied straight into this root instead of below it, so it is measured as
            // a root tree with no parent above it.
            Admit(SizeOf(original.Root()), nullptr, tree.Where(root));
            CopyTree(original.Root(), root);
            CheckKeys(description, kInstanceKeys, tree.Where(root));
        } else {
            CheckKeys(description, kObjectKeys, tree.Where(root));
        }
        // Named before Fill and the field pass, because messages and reference paths both start
        // from the root's name.
        root.Name(name.value_or(rootName));
        Fill(description, tree, root);
        // Runs while the template is still marked as building, so a field may name the template it
        // is part of. Afterwards the queued pointers are not used again.
        ReadPending(tree);
    }

    // Objects -------------------------------------------------------------------------------------

    std::optional<std::string> ReadName(const json& entry, const std::string& where) const {
        const auto name = entry.find("name");
        if (name == entry.end()) return std::nullopt;
        if (!name->is_string()) Fail(where, "\"name\": expected a string, got " + Describe(*name));
        return name->get<std::string>();
    }

    // Makes the object or objects of one entry under `parent`, or as scene roots when it is null.
    // An entry takes one of three forms: "instances" for many copies, "template" for one copy, and
    // otherwise a plain object. Children come back here through Fill.
    void ReadEntry(const json& entry, Tree& tree, GameObject* parent, const std::string& where) {
        if (!entry.is_object()) Fail(where, "expected an object, got " + Describe(entry));
        if (const auto instances = entry.find("instances"); instances != entry.end()) {
            CheckKeys(entry, kInstancesEntryKeys, where);
            ReadInstances(*instances, tree, parent, where + ", instances");
            return;
        }
        const auto name = ReadName(entry, where);
        if (const auto base = entry.find("template"); base != entry.end()) {
            const Template& original = At(where + ", \"template\"",
                                          [&]() -> Template& { return TemplateFor(*base, true); });
            Admit(SizeOf(original.Root()), parent, where);
            GameObject& copy = PlaceCopy(original, tree, parent);
            if (name) copy.Name(*name);
            // The keys are checked once the copy exists and has its name, so the message can give
            // its object path rather than an index.
            CheckKeys(entry, kInstanceKeys, tree.Where(copy));
            Fill(entry, tree, copy);
            return;
        }
        Admit({}, parent, where);
        // Only a scene reaches the null parent here: a template's entries are read as children of
        // its root.
        GameObject& object = parent ? parent->CreateChild(name.value_or("GameObject"))
                                    : tree.scene->CreateObject(name.value_or("GameObject"));
        CheckKeys(entry, kObjectKeys, tree.Where(object));
        Fill(entry, tree, object);
    }

    GameObject& PlaceCopy(const Template& original, Tree& tree, GameObject* parent) {
        // A template's tree belongs to no scene, so the copy is filled in place under its parent,
        // which is never null in this case. For a scene the whole copy is built apart first and
        // then adopted, so the tree joins the scene in one step.
        if (!tree.scene) {
            GameObject& child = parent->CreateChild(original.Root().Name());
            CopyTree(original.Root(), child);
            return child;
        }
        auto copy = std::make_unique<GameObject>(original.Root().Name());
        CopyTree(original.Root(), *copy);
        return tree.scene->Adopt(std::move(copy), parent);
    }

    void ReadInstances(const json& instances, Tree& tree, GameObject* parent,
                       const std::string& where) {
        if (!instances.is_object()) Fail(where, "expected an object, got " + Describe(instances));
        CheckKeys(instances, kInstancesKeys, where);
        const auto base = instances.find("template");
        if (base == instances.end()) Fail(where, "\"template\" is missing");
        const Template& original =
            At(where + ", \"template\"", [&]() -> Template& { return TemplateFor(*base, true); });
        // Starts the name of each copy: "Tile" gives "Tile_2_-1" for the cell (2, -1), or
        // "Tile_0", "Tile_1" and so on for listed positions. Without a "name" the template root's
        // name is used.
        const std::string prefix = ReadName(instances, where).value_or(original.Root().Name());
        const Vec3 offset = ReadValue<Vec3>(instances, "position", where, Vec3(0.0f));

        // The whole list is checked and gathered before the first copy is made, so a bad cell or
        // position is reported ahead of any copying.
        std::vector<std::pair<std::string, Vec3>> placements;
        const auto axial = instances.find("axial");
        const auto positions = instances.find("positions");
        // True when both keys are absent and also when both are present, so exactly one has to be
        // given.
        if ((axial == instances.end()) == (positions == instances.end()))
            Fail(where, "give either \"axial\" cells or \"positions\"");
        if (axial != instances.end()) {
            const auto size = instances.find("hexSize");
            // A missing size and one that is not a number both become 0, so they get the same
            // message as a size of 0 or less.
            const float hexSize = size == instances.end() || !size->is_number()
                                      ? 0.0f
                                      : ReadAs<float>(*size, Quoted("hexSize"), where);
            if (hexSize <= 0.0f)
                Fail(where,
                     "\"hexSize\": expected the hexagons' size from centre to corner, a number "
                     "above 0");
            bool flatTop = false;
            if (const auto layout = instances.find("hexLayout"); layout != instances.end()) {
                if (*layout != "pointy" && *layout != "flat")
                    Fail(where, "\"hexLayout\": expected \"pointy\" or \"flat\", got " +
                                    Describe(*layout));
                flatTop = *layout == "flat";
            }
            if (!axial->is_array())
                Fail(where,
                     "\"axial\": expected an array of [q, r] cells, got " + Describe(*axial));
            // A repeated cell would give two copies with the same name in the same place, so it is
            // refused. Listed positions have no such check; their names differ by index.
            std::set<std::pair<int, int>> seen;
            for (std::size_t i = 0; i < axial->size(); ++i) {
                const json& cell = (*axial)[i];
                const std::string at = "\"axial\"[" + std::to_string(i) + "]";
                if (!cell.is_array() || cell.size() != 2 || !cell[0].is_number_integer() ||
                    !cell[1].is_number_integer())
                    Fail(where, at + ": expected [q, r], two integers, got " + Describe(cell));
                // The check above admits any JSON integer; reading through the field type for
                // std::int32_t leaves the range to that type's own rules.
                const int q = ReadAs<std::int32_t>(cell[0], at + "[0]", where);
                const int r = ReadAs<std::int32_t>(cell[1], at + "[1]", where);
                if (!seen.emplace(q, r).second)
                    Fail(where, at + ": cell " + Excerpt(cell.dump()) + " is listed twice");
                placements.emplace_back(prefix + "_" + std::to_string(q) + "_" + std::to_string(r),
                                        AxialPosition(q, r, hexSize, flatTop));
            }
        } else {
            if (!positions->is_array())
                Fail(where,
                     "\"positions\": expected an array of positions, got " + Describe(*positions));
            for (std::size_t i = 0; i < positions->size(); ++i)
                placements.emplace_back(
                    prefix + "_" + std::to_string(i),
                    ReadAs<Vec3>((*positions)[i], "\"positions\"[" + std::to_string(i) + "]",
                                 where));
        }

        // What applies to every copy alike, kept for the field pass that reads it later.
        json& shared = derived_.emplace_back(json::object());
        for (const auto& [key, value] : instances.items())
            if (!Contains(kPlacementKeys, key)) shared[key] = value;
        // Measured once, since every copy has the same size, but admitted for each: 100 placements
        // of a 5-object template count as 500 objects.
        const TreeSize size = SizeOf(original.Root());
        for (const auto& [name, position] : placements) {
            Admit(size, parent, where);
            GameObject& copy = PlaceCopy(original, tree, parent);
            copy.Name(name);
            // "position" shifts the whole group: an offset of (10, 0, 0) and a placement of (1, 0,
            // 2) give (11, 0, 2). It is a placement key and so not in `shared`, which means Fill
            // leaves this position alone.
            copy.LocalPosition(offset + position);
            Fill(shared, tree, copy);
        }
    }

    /// Applies the keys of an object or instance entry to `object`, which exists and is named.
    void Fill(const json& entry, Tree& tree, GameObject& object) {
        const std::string where = tree.Where(object);
        if (const auto id = entry.find("id"); id != entry.end()) {
            if (!id->is_string()) Fail(where, "\"id\": expected a string, got " + Describe(*id));
            // emplace keeps the first owner of an id, so the message can name the object that
            // already has it. Ids need to be unique within one tree only; each template has its
            // own map.
            const auto [slot, added] = tree.ids.emplace(id->get<std::string>(), &object);
            if (!added)
                Fail(where, "\"id\": " + Excerpt(id->dump()) + " is already used by " +
                                Quoted(slot->second->Path()));
        }
        if (const auto tag = entry.find("tag"); tag != entry.end()) {
            if (!tag->is_string()) Fail(where, "\"tag\": expected a string, got " + Describe(*tag));
            object.Tag(tag->get<std::string>());
        }
        if (const auto active = entry.find("active"); active != entry.end()) {
            if (!active->is_boolean())
                Fail(where, "\"active\": expected a boolean, got " + Describe(*active));
            object.SetActive(active->get<bool>());
        }
        // The object's current value is the fallback, so a copy keeps the template's position,
        // rotation and scale where the entry gives none.
        object.LocalPosition(ReadValue<Vec3>(entry, "position", where, object.LocalPosition()));
        object.LocalRotation(ReadValue<Quat>(entry, "rotation", where, object.LocalRotation()));
        object.LocalScale(ReadValue<Vec3>(entry, "scale", where, object.LocalScale()));

        if (const auto components = entry.find("components"); components != entry.end()) {
            if (!components->is_array())
                Fail(where, "\"components\": expected an array, got " + Describe(*components));
            for (std::size_t i = 0; i < components->size(); ++i)
                ReadComponent((*components)[i], tree, object,
                              where + ", components[" + std::to_string(i) + "]");
        }
        if (const auto children = entry.find("children"); children != entry.end()) {
            if (!children->is_array())
                Fail(where, "\"children\": expected an array, got " + Describe(*children));
            for (std::size_t i = 0; i < children->size(); ++i)
                ReadEntry((*children)[i], tree, &object,
                          where + ", children[" + std::to_string(i) + "]");
        }
        // Comes after components and children, so an override can reach objects and components
        // that this same entry has added. Its fields are also queued after theirs and are read
        // later, so an override has the last word on a field that both set.
        if (const auto overrides = entry.find("overrides"); overrides != entry.end()) {
            if (!overrides->is_array())
                Fail(where, "\"overrides\": expected an array, got " + Describe(*overrides));
            for (std::size_t i = 0; i < overrides->size(); ++i)
                ReadOverride((*overrides)[i], tree, object,
                             where + ", overrides[" + std::to_string(i) + "]");
        }
    }

    // Adds a component to `object` but only queues its fields, as they may refer to objects that
    // do not exist yet.
    void ReadComponent(const json& entry, Tree& tree, GameObject& object,
                       const std::string& where) {
        if (!entry.is_object()) Fail(where, "expected an object, got " + Describe(entry));
        CheckKeys(entry, kComponentKeys, where);
        const auto type = entry.find("type");
        if (type == entry.end()) Fail(where, "\"type\" is missing");
        const ClassInfo& info =
            At(where, [&]() -> const ClassInfo& { return ComponentClass(*type); });
        if (!info.create)
            Fail(where, "component class " + std::string(info.name) +
                            " cannot be created (it is abstract or has no default constructor)");
        // `create` hands over a raw Object. It is owned at once, then passed to a Component
        // pointer; ComponentClass has already made sure that the class derives from Component, so
        // the cast yields a pointer to the same object.
        std::unique_ptr<Object> made(info.create());
        auto* typed = dynamic_cast<Component*>(made.get());
        made.release();
        std::unique_ptr<Component> component(typed);
        if (const auto enabled = entry.find("enabled"); enabled != entry.end()) {
            if (!enabled->is_boolean())
                Fail(where, "\"enabled\": expected a boolean, got " + Describe(*enabled));
            // Set before the component is attached, so the object receives it already in the state
            // the file asks for.
            component->Enabled(enabled->get<bool>());
        }
        Component& added = object.AddComponent(std::move(component));
        if (const auto fields = entry.find("fields"); fields != entry.end())
            tree.pending.push_back({&added, &*fields});
    }

    // Queues new fields for a component that the copy already has; it never adds one. Fields the
    // override does not name are not mentioned in its JSON and so are left to the copy.
    void ReadOverride(const json& entry, Tree& tree, GameObject& copy, const std::string& where) {
        if (!entry.is_object()) Fail(where, "expected an object, got " + Describe(entry));
        CheckKeys(entry, kOverrideKeys, where);
        GameObject* target = &copy;
        if (const auto path = entry.find("object"); path != entry.end()) {
            if (!path->is_string())
                Fail(where, "\"object\": expected a path below the copy, got " + Describe(*path));
            // The path starts below the copy, unlike reference paths: for a copy named "Tower_1",
            // "Gun" is its child. An empty path gives the copy itself, as does leaving "object"
            // out.
            target = Descend(copy, path->get<std::string>());
            if (!target)
                Fail(where, "\"object\": no object " + Excerpt(path->dump()) + " below " +
                                Quoted(copy.Path()));
        }
        const auto type = entry.find("component");
        if (type == entry.end()) Fail(where, "\"component\" is missing");
        const ClassInfo& info =
            At(where, [&]() -> const ClassInfo& { return ComponentClass(*type); });
        // The first live component of the class, or of one derived from it, is taken, so with two
        // of the same class the second cannot be overridden.
        Component* component = FirstComponent(*target, info);
        if (!component)
            Fail(where, Quoted(target->Path()) + " has no component " + std::string(info.name));
        const auto fields = entry.find("fields");
        if (fields == entry.end()) Fail(where, "\"fields\" is missing");
        tree.pending.push_back({component, &*fields});
    }

    void ReadPending(Tree& tree);

    // References ----------------------------------------------------------------------------------

    GameObject& FindObject(const Tree& tree, const json& value, bool forComponent) const {
        // Added to messages only for templates, to show that the search did not leave the
        // template's own tree.
        const std::string inTree =
            tree.scene ? "" : " in " + (tree.label.empty() ? "the template" : tree.label);
        // Accepts "Root/Child", {"path": "Root/Child"} or {"id": "gun"}. All of them look in
        // `tree` alone, so a template's fields cannot reach objects of the scene that uses it.
        if (value.is_string()) {
            GameObject* found = tree.Find(value.get<std::string>());
            if (!found) throw FieldError("no object at path " + Excerpt(value.dump()) + inTree);
            return *found;
        }
        if (!value.is_object())
            throw FieldError("expected an object path or {\"id\": ...}, got " + Describe(value));
        // "component" makes sense only where a component is wanted, so a field that holds an
        // object refuses it instead of ignoring it.
        for (const auto& [key, _] : value.items())
            if (!Contains(kReferenceKeys, key) || (key == "component" && !forComponent))
                throw FieldError("unknown key " + Quoted(key) + " in a reference");
        if (value.contains("id") && value.contains("path"))
            throw FieldError("a reference gives \"path\" or \"id\", not both: " +
                             Excerpt(value.dump()));
        if (const auto id = value.find("id"); id != value.end()) {
            // An id that is not a string takes the same way as an unknown one, and the message
            // shows the value as written.
            const auto found =
                id->is_string() ? tree.ids.find(id->get<std::string>()) : tree.ids.end();
            if (found == tree.ids.end())
                throw FieldError("no object with id " + Excerpt(id->dump()) + inTree);
            return *found->second;
        }
        if (const auto path = value.find("path"); path != value.end()) {
            if (!path->is_string())
                throw FieldError("\"path\": expected a string, got " + Describe(*path));
            // Calls itself with the bare string, which the first branch settles, so this goes no
            // deeper than one level.
            return FindObject(tree, *path, forComponent);
        }
        throw FieldError("a reference needs \"path\" or \"id\", got " + Excerpt(value.dump()));
    }

    // A plain path gives the first component of the field's own class. A "component" key can
    // narrow that to a derived class, which picks one component when the object has several that
    // would fit.
    Component& FindComponent(const Tree& tree, const json& value, const ClassInfo& type) const {
        const ClassInfo* wanted = &type;
        if (value.is_object())
            if (const auto name = value.find("component"); name != value.end()) {
                wanted = &ComponentClass(*name);
                // A class outside the field's type is refused before the lookup, since the field
                // could not hold what would be found.
                if (!wanted->IsA(type))
                    throw FieldError(std::string(wanted->name) + " is not a " +
                                     std::string(type.name));
            }
        const GameObject& object = FindObject(tree, value, true);
        Component* found = FirstComponent(object, *wanted);
        if (!found)
            throw FieldError(Quoted(object.Path()) + " has no component " +
                             std::string(wanted->name));
        return *found;
    }

    Object& FindAsset(const json& value, const ClassInfo& type) {
        // Templates go through TemplateFor so that a field can also name one defined in this file.
        // Passing false allows a field to point at the template it belongs to, as no copy is made.
        if (&type == &Template::StaticClass()) return TemplateFor(value, false);
        if (!value.is_string()) throw FieldError("expected an asset path, got " + Describe(value));
        try {
            return assets_.Load(value.get<std::string>(), type);
        } catch (const ContentError& error) {
            // Turned into a FieldError so that ReadPending can add the object, component and field
            // that named the asset.
            throw FieldError(error.what());
        }
    }

    AssetLibrary& assets_;
    const std::string path_;
    const json& document_;
    std::map<std::string, Local> locals_;
    /// Objects made so far, template copies included.
    std::size_t objects_ = 0;
    /// Entries made from the file's own (the shared part of "instances"); pointers into them
    /// wait for the field pass, so they must not move.
    std::deque<json> derived_;
};

/// Resolves the references of the fields of one tree.
class TreeFieldReader final : public FieldReader {
public:
    // Joins the file, which knows templates and assets, with the one tree in which object paths
    // and ids are looked up. Both are borrowed, so it is made afresh for each field pass.
    TreeFieldReader(FileReader& file, const Tree& tree) : file_(file), tree_(tree) {}

    GameObject* ResolveObject(const json& value) override {
        return &file_.FindObject(tree_, value, false);
    }
    Component* ResolveComponent(const json& value, const ClassInfo& type) override {
        return &file_.FindComponent(tree_, value, type);
    }
    Object* ResolveAsset(const json& value, const ClassInfo& type) override {
        return &file_.FindAsset(value, type);
    }

private:
    FileReader& file_;
    const Tree& tree_;
};

// Defined down here because it needs the complete TreeFieldReader. Fields are read in the order
// they were queued. Reading one may build another local template, but that works on a Tree of its
// own, so the list being walked does not grow.
void FileReader::ReadPending(Tree& tree) {
    TreeFieldReader reader(*this, tree);
    for (const auto& [component, fields] : tree.pending) {
        try {
            ReadFields(*component, *fields, reader);
        } catch (const FieldError& error) {
            // The error starts with the field's name: "..., component Probe, field "speed": ...".
            throw ContentError(path_ + ": " + tree.Where(component->Owner()) + ", component " +
                               std::string(component->GetClass().name) + ", " + error.what());
        }
    }
}

}  // namespace

// Checks the whole list up front: one bad entry fails the call, and the message gives its index.
// The scene files are only looked for, not read, so faults inside them show when their source
// runs. An empty array gives an empty result.
std::vector<SceneSource> SceneLoader::ReadSceneList(std::string_view listPath) const {
    const std::string key = AssetLibrary::Key(listPath);
    const json list = assets_.ReadJson(key);
    // The order of the tests matters: the const operator[] of the JSON library needs a key that
    // exists, so contains comes first.
    if (!list.is_object() || !list.contains("scenes") || !list["scenes"].is_array())
        throw ContentError(key + ": expected {\"scenes\": [\"scenes/name.json\", ...]}");
    for (const auto& [name, _] : list.items())
        if (name != "scenes")
            throw ContentError(key + ": unknown key " + Quoted(name) + " (expected \"scenes\")");
    std::vector<SceneSource> sources;
    const json& scenes = list["scenes"];
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const std::string where = key + ": scenes[" + std::to_string(i) + "]: ";
        if (!scenes[i].is_string())
            throw ContentError(where + "expected a scene file path, got " + Describe(scenes[i]));
        std::string scene;
        try {
            scene = AssetLibrary::Key(scenes[i].get<std::string>());
        } catch (const ContentError& error) {
            // Key's own message speaks of the path only; the prefix adds the list file and the
            // index, as in "scenes[2]".
            throw ContentError(where + error.what());
        }
        if (!std::filesystem::is_regular_file(assets_.ContentRoot() / scene))
            throw ContentError(where + "no file " + Quoted(scene) + " in the content folder");
        sources.push_back(Source(scene));
    }
    return sources;
}

// A bad path throws here, when the source is made, but the file is read each time the source runs,
// so later edits are picked up. The source keeps a pointer to the library and not to this loader:
// the loader may go, the library must stay.
SceneSource SceneLoader::Source(std::string_view path) const {
    return [assets = &assets_, key = AssetLibrary::Key(path)](Scene& scene) {
        SceneLoader(*assets).Build(key, scene);
    };
}

void SceneLoader::Build(std::string_view path, Scene& scene) const {
    // The parsed document is a temporary that lives until the inner Build returns, which is long
    // enough because ReadScene uses up its queued fields before it ends.
    Build(path, assets_.ReadJson(AssetLibrary::Key(path)), scene);
}

void SceneLoader::Build(std::string_view path, const nlohmann::json& document, Scene& scene) const {
    // Creation steps wait only while a scene is being built. In a running scene they would not
    // wait for the field pass, so components could start with fields not yet read. This is a
    // caller's mistake and not a fault of the file, hence logic_error.
    if (!scene.Building())
        throw std::logic_error(
            "scene files are read into a scene being built: load them through Source()");
    FileReader(assets_, AssetLibrary::Key(path), document).ReadScene(scene);
}

void SceneLoader::ReadTemplate(std::string_view path, const nlohmann::json& document,
                               Template& into) const {
    // `into` must have an empty root, since the file's tree is read straight into it. If the read
    // throws, it may be left partly filled and is not to be used.
    FileReader(assets_, AssetLibrary::Key(path), document).ReadTemplateFile(into);
}

}  // namespace platform
