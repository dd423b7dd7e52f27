/*
 * Sets up the columns from the authored heights, then on each touch works out which column was met
 * and takes one box from it. The columns hold the current heights, so running Init again restores
 * the authored ones.
 */
#include "blob/obstacles/BoxObstacle.h"

#include <algorithm>

#include "blob/obstacles/ColumnBox.h"
#include "blob/obstacles/ElementRun.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"

namespace wob {

WOB_REGISTER(BoxObstacle);

void BoxObstacle::Init() {
    // The shorter list decides: 3 columns with 2 heights leave the third untouched.
    const size_t count = std::min(columns.size(), heights.size());
    for (size_t i = 0; i < count; ++i)
        if (ColumnBox* column = columns[i].Get()) column->SetHeight(heights[i]);
}

void BoxObstacle::OnHit(IPlayerCollider* collider) {
    Transform* toucher = ElementRun::ColliderTransform(collider);
    ColumnBox* first = columns.empty() ? nullptr : columns[0].Get();
    if (!toucher || !first || first->transform().ChildCount() == 0) return;

    const float width = first->transform().GetChild(0)->LocalScale().x;
    const int n = static_cast<int>(columns.size());
    const int slot = ElementRun::SlotUnder(transform(), toucher->Position(), width, n);
    if (slot < 0 || slot >= n) return;
    ColumnBox* column = columns[static_cast<size_t>(slot)].Get();
    // An empty column must cost the blob nothing, so this test comes before the knock-off.
    if (!column || column->Height() < 1) return;

    ElementRun::KnockOff(Host(), collider);
    // Going from 3 to 2 hides the top box and refits the collider; going from 1 to 0 deactivates
    // the column's object.
    column->SetHeight(column->Height() - 1);
    ElementRun::PlaySfx("hit-01", 1.0f);
}

void BoxObstacle::Serialize(Archive& ar) {
    Element::Serialize(ar);
    ar.Field("columns", columns);
    ar.Field("heights", heights);
}

}  // namespace wob
