#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace wob {

class Camera;
class Image;

// Turns its object to face the way the main camera faces, every frame.
class BillboardObject final : public Component {
    WOB_COMPONENT(BillboardObject)
public:
    void Update() override;
};

// Moves a cursor picture with the mouse. The picture starts hidden: something else shows it.
class CustomCursor final : public Component {
    WOB_COMPONENT(CustomCursor)
public:
    Ref<Transform> customCursor;

    void Awake() override;
    void Update() override;
    void Serialize(Archive& ar) override;
};

// Has the camera on its object render a depth texture.
class EnableDepth final : public Component {
    WOB_COMPONENT(EnableDepth)
public:
    Ref<Camera> cam;

    void Start() override;
};

// Writes the width and then the height of its picture's texture to the log when it starts
// (the interface picture on its object stands for the sprite renderer).
class SpritePainter final : public Component {
    WOB_COMPONENT(SpritePainter)
public:
    Ref<Image> _sr;

    void Start() override;
};

}  // namespace wob
