// The switchable parts of the character's model: the tool in hand and the costume variant.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/game_object.h"

/// Switches between the scanner and the pickaxe in the character's hand and shows the costume
/// variant that matches the costume upgrade.
class PlayerModelContoller final : public platform::Component {
    PLATFORM_CLASS(PlayerModelContoller, platform::Component)
public:
    // Scene settings -----------------------------------------------------------------------------

    /// The scanner held in the hand.
    platform::Ref<platform::GameObject> scanner;
    /// The pickaxe held in the hand.
    platform::Ref<platform::GameObject> pickaxe;
    /// Costume variants from the lowest level up; at least one.
    std::vector<platform::Ref<platform::GameObject>> levelMasks;

    /// Declares the settings above for the scene loader.
    static void DeclareFields(platform::FieldList<PlayerModelContoller>& fields) {
        fields.Public("scanner", &PlayerModelContoller::scanner)
            .Public("pickaxe", &PlayerModelContoller::pickaxe)
            .Public("levelMasks", &PlayerModelContoller::levelMasks);
    }

    // Actions ------------------------------------------------------------------------------------

    /// Shows the variant for costume level `current` of `max` levels: variant
    /// current / (max - 1) * variants, truncated. A level beyond the last variant shows the
    /// last one and a negative level the first. Throws the scene-part error without variants or
    /// with an empty entry.
    void SetCostumeLevel(std::int32_t max, std::int32_t current);
    /// Pickaxe in hand, then the scanner put away.
    void ShowPickAxe();
    /// Scanner in hand, then the pickaxe put away.
    void ShowScanner();
    /// Puts the pickaxe away.
    void HidePickAxe();
    /// Puts the scanner away.
    void HideScanner();
    /// Puts both tools away.
    void HideAll();

    /// The variant index SetCostumeLevel shows for level `current` of `max` among `variants`.
    static std::size_t CostumeVariant(std::int32_t max, std::int32_t current, std::size_t variants);
};
PLATFORM_REGISTER(PlayerModelContoller);
