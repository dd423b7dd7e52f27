#pragma once
#include <memory>

#include "engine/core/Archive.h"
#include "engine/resources/DataAsset.h"

namespace wob {

// The "GameConst" data asset (content/GameConst.json): the layer settings the collision code
// needs, edited with the scenes. Loaded once per engine, on first use of `Data()`.
class GameConst final : public DataAsset {
    WOB_DATA_ASSET(GameConst)
public:
    static constexpr const char* RESOURCE_PATH = "GameConst";

    // Layer of the runner's body parts.
    int characterLayer = 0;
    // Bit mask of the layers whose colliders count as track elements (bit n = layer n). Zero
    // matches nothing, so without the asset the runner passes through every element.
    int elementLayer = 0;

    void Serialize(Archive& ar) override {
        ar.Field("characterLayer", characterLayer);
        ar.Field("elementLayer", elementLayer);
    }

    // True when `layer` (0..31) is one of the element layers.
    bool IsElementLayer(int layer) const;

    // The one asset of the game: loaded on first access, then kept for the whole process.
    static GameConst& Data();
    static GameConst* DataPtr() { return &Data(); }

    // Loads "GameConst" through the resources. No such file gives a fresh all-zero asset
    // without a word, as the game expects; a file that cannot be read as a GameConst (broken
    // JSON, another kind of asset) is logged and also gives the all-zero asset.
    static std::shared_ptr<GameConst> LoadFromResources();
};

}  // namespace wob
