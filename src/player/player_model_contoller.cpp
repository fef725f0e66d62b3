#include "player/player_model_contoller.h"

#include <cmath>
#include <string>

#include "platform/core/scene_part.h"

std::size_t PlayerModelContoller::CostumeVariant(std::int32_t max, std::int32_t current,
                                                 std::size_t variants) {
    // In float32 and truncated, as the costume table was tuned with; a level past the table's
    // end (or a table of one level, which divides by zero) lands on the last variant.
    const float scaled =
        static_cast<float>(current) / static_cast<float>(max - 1) * static_cast<float>(variants);
    if (std::isnan(scaled) || scaled < 0.0f) return 0;
    if (scaled >= static_cast<float>(variants)) return variants - 1;
    return static_cast<std::size_t>(scaled);
}

void PlayerModelContoller::SetCostumeLevel(std::int32_t max, std::int32_t current) {
    platform::RequireSetting(*this, !levelMasks.empty(), "levelMasks", "holds no costume variant");
    const std::size_t index = CostumeVariant(max, current, levelMasks.size());
    // Every entry is checked before any is switched, so a gap leaves the costume as it was.
    for (std::size_t i = 0; i < levelMasks.size(); ++i)
        platform::RequiredPart(levelMasks[i], *this, "levelMasks[" + std::to_string(i) + "]");
    for (const auto& mask : levelMasks) mask->SetActive(false);
    levelMasks[index]->SetActive(true);
}

void PlayerModelContoller::ShowPickAxe() {
    // Both tools are looked up first, so a missing one leaves the other as it was.
    platform::GameObject& scannerNode = platform::RequiredPart(scanner, *this, "scanner");
    platform::RequiredPart(pickaxe, *this, "pickaxe").SetActive(true);
    scannerNode.SetActive(false);
}

void PlayerModelContoller::ShowScanner() {
    platform::GameObject& pickaxeNode = platform::RequiredPart(pickaxe, *this, "pickaxe");
    platform::RequiredPart(scanner, *this, "scanner").SetActive(true);
    pickaxeNode.SetActive(false);
}

void PlayerModelContoller::HidePickAxe() {
    platform::RequiredPart(pickaxe, *this, "pickaxe").SetActive(false);
}

void PlayerModelContoller::HideScanner() {
    platform::RequiredPart(scanner, *this, "scanner").SetActive(false);
}

void PlayerModelContoller::HideAll() {
    platform::GameObject& scannerNode = platform::RequiredPart(scanner, *this, "scanner");
    platform::RequiredPart(pickaxe, *this, "pickaxe").SetActive(false);
    scannerNode.SetActive(false);
}
