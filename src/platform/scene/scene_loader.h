// Scene files: the JSON description of a scene's objects, read into a scene through the field
// declarations, and the scene list that gives scenes their build indices.
//
// A scene file (content/scenes/README.md has the full description and examples):
//
//   {
//     "templates": { "Hex": <object>, ... },       templates of this file, by name (optional)
//     "objects": [ <entry>, ... ]                  the scene's root objects, in order
//   }
//
// An entry is one of
//   an object:     {"name", "id", "tag", "active", "position", "rotation", "scale",
//                   "components": [{"type": "Class", "enabled": bool, "fields": {...}}],
//                   "children": [<entry>, ...]}                       (every key optional)
//   an instance:   {"template": "Hex" or "templates/hex.json", the object keys above, which
//                   change the copy's root or add to it, and "overrides": [{"object": "relative
//                   path", "component": "Class", "fields": {...}}] to change copied components}
//   instances:     {"instances": {"template", "axial": [[q, r], ...], "hexSize", "hexLayout",
//                   or "positions": [[x, y, z], ...], and the instance keys but "id"}}
//
// Positions are local, rotations Euler angles in degrees. A field value that refers to an object
// is its path from the root of its tree ("World/Segment0/Hex_0_0"; in a template the path starts
// with the template root's name) or {"id": "..."}; a component is named by its object's path
// (the first component of the field's class there) or {"path" or "id", "component": "Class"}; an
// asset by its path relative to the content folder; a template by its name in this file or its
// template file's path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/scene/assets.h"

namespace platform {

class Template;

/// Reads scene files into scenes and template files into templates, resolving assets through an
/// asset library that must outlive every scene read with it.
class SceneLoader {
public:
    /// Where the scene list lives, relative to the content folder.
    static constexpr std::string_view kSceneList = "scenes/index.json";
    /// How deeply objects may nest in a scene or template, template copies included: the engine
    /// and the components walk object trees recursively, and the content needs about a dozen
    /// levels. A chain of templates each holding the one before would otherwise nest without
    /// bound.
    static constexpr int kMaxObjectDepth = 100;
    /// How many objects one file may make, template copies included: templates that each copy
    /// the one before many times would otherwise let a small file fill the memory.
    static constexpr std::size_t kMaxObjects = 200'000;

    /// A loader resolving assets and template files through `assets`.
    explicit SceneLoader(AssetLibrary& assets) : assets_(assets) {}

    /// One source per scene of the scene list at `listPath`, by build index: the list is
    /// `{"scenes": ["scenes/level.json", ...]}` with paths relative to the content folder, and
    /// every listed file must exist.
    std::vector<SceneSource> ReadSceneList(std::string_view listPath = kSceneList) const;
    /// A source that reads the scene file at `path` each time the scene loads.
    SceneSource Source(std::string_view path) const;
    /// Reads the scene file at `path` into `scene`, which must be being built (use it through a
    /// SceneSource). Throws ContentError with the file, object path and field at the first fault.
    void Build(std::string_view path, Scene& scene) const;
    /// Reads the parsed scene file `document` into `scene` as Build does; `path` names it in
    /// messages and keys the templates it defines.
    void Build(std::string_view path, const nlohmann::json& document, Scene& scene) const;
    /// Reads the parsed template file `document` (from `path`) into the empty template `into`.
    void ReadTemplate(std::string_view path, const nlohmann::json& document, Template& into) const;

private:
    AssetLibrary& assets_;
};

}  // namespace platform
