#include "platform/ui/world_text.h"

#include <algorithm>

namespace platform {

namespace {
/// World texts enabled right now. Components of every engine share it; the query filters by
/// engine, as the canvases' does.
std::vector<WorldText*>& EnabledTexts() {
    static std::vector<WorldText*> texts;
    return texts;
}
}  // namespace

void WorldText::OnEnable() {
    EnabledTexts().push_back(this);
}

void WorldText::OnDisable() {
    std::erase(EnabledTexts(), this);
}

void WorldText::Enabled(const Engine& engine, std::vector<const WorldText*>& out) {
    out.clear();
    for (const WorldText* text : EnabledTexts())
        if (&text->GetEngine() == &engine) out.push_back(text);
}

}  // namespace platform
