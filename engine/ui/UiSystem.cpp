#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <optional>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/device/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusNavigation.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace wob {

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
    engine_.Service<EventSystem>();
    engine_.Service<FocusNavigation>();
    renderHook_ = engine_.AddHook(FramePhase::Render, [this] { Render(); }, RENDER_HOOK_ORDER);
}

UiSystem::~UiSystem() { engine_.RemoveHook(renderHook_); }

UiSystem* UiSystem::Find() {
    Engine* e = Engine::TryCurrent();
    return e ? e->FindService<UiSystem>() : nullptr;
}

void UiSystem::Register(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void UiSystem::Unregister(Canvas* canvas) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), canvas), canvases_.end());
}

std::vector<Canvas*> UiSystem::RootCanvases() const {
    std::vector<Canvas*> out;
    CollectRootCanvases(out);
    return out;
}

void UiSystem::CollectRootCanvases(std::vector<Canvas*>& out) const {
    out.clear();
    for (Canvas* c : canvases_)
        if (c->IsActiveAndEnabled() && !c->IsDestroyed() && c->IsRootCanvas()) out.push_back(c);
    // Instance ids grow with creation, so among equal sorting orders the newer canvas is on top.
    // Ids are unique, so the order is total (and std::sort, unlike a stable sort, needs no buffer).
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->GetInstanceID() < b->GetInstanceID();
    });
}

namespace {

struct LayoutOnly {
    void operator()(Graphic&, const UiNodeState&) const {}
};

// Lays out `go` given its parent's rectangle and visits its graphics, then its children's. A
// template over the visit, so the layout-only walk calls nothing per graphic.
template <class Visit>
void VisitNode(GameObject& go, UiNodeState state, const Rect& parentRect, const Visit& visit, bool isRoot,
               UiSystem::WalkScratch& scratch, size_t depth) {
    if (!go.ActiveInHierarchy() || go.IsDestroyed()) return;
    if (scratch.levels.size() <= depth) scratch.levels.resize(depth + 1);
    UiSystem::WalkScratch::Level& level = scratch.levels[depth];
    RectTransform* rt = go.GetComponent<RectTransform>();
    const RectTransform::ObjectParts* parts = rt ? &rt->Parts() : nullptr;
    if (!parts) {
        level.looseParts.Gather(go);
        parts = &level.looseParts;
    }
    if (!isRoot && parts->canvas && !parts->canvas->Enabled()) return;
    // This element's rectangle is its children's parent rectangle; an object without one
    // gives its children an empty one at the origin.
    Rect rect;
    if (rt && isRoot && parts->canvas) {
        parts->canvas->Drive(*rt);
        rect = RectTransform::CanvasRect(*parts->canvas);
    } else if (rt) {
        rt->ApplyLayoutIn(parentRect);
        rect = rt->RectIn(parentRect);
    }
    const std::vector<Transform*>& kids = go.transform().Children();
    if constexpr (std::is_same_v<Visit, LayoutOnly>) {
        // Laying out only moves transforms: nothing can re-parent or destroy meanwhile, and
        // nothing reads what the groups and masks impose.
        for (Transform* child : kids) VisitNode(child->gameObject(), state, rect, visit, false, scratch, depth + 1);
        return;
    }
    for (CanvasGroup* g : parts->groups) {
        if (!g->Enabled()) continue;
        state.alpha *= g->alpha;
        state.interactable = state.interactable && g->interactable;
        state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
    }
    if (rt && parts->mask && parts->mask->Enabled()) {
        const Rect box = rt->WorldRect();
        state.clip = state.clipped ? Rect::Intersect(state.clip, box) : box;
        state.clipped = true;
    }
    for (Graphic* g : parts->graphics)
        if (g->Enabled() && !g->IsDestroyed()) visit(*g, state);
    if (kids.empty()) return;
    // A visit may re-parent or destroy; walk a copy and skip what went away.
    std::vector<Ref<GameObject>>& children = level.children;
    children.clear();
    for (Transform* child : kids) children.emplace_back(&child->gameObject());
    for (size_t i = 0; i < children.size(); ++i)
        if (GameObject* child = children[i].Get(); child && child->transform().Parent() == &go.transform())
            VisitNode(*child, state, rect, visit, false, scratch, depth + 1);
    children.clear();
}

}  // namespace

template <class Visit>
void UiSystem::WalkWith(const Visit& visit) {
    std::optional<WalkScratch> own;  // not made unless needed: an empty deque allocates
    WalkScratch& scratch = walking_ ? own.emplace() : scratch_;
    const bool outer = !walking_;
    walking_ = true;
    CollectRootCanvases(scratch.roots);
    for (size_t i = 0; i < scratch.roots.size(); ++i) {
        UiNodeState state;
        state.canvas = scratch.roots[i];
        VisitNode(scratch.roots[i]->gameObject(), state, Rect(), visit, true, scratch, 0);
    }
    if (outer) walking_ = false;
}

void UiSystem::Walk(const std::function<void(Graphic&, const UiNodeState&)>& visit) { WalkWith(visit); }

void UiSystem::UpdateLayout() { WalkWith(LayoutOnly{}); }

void UiSystem::Render() {
    if (drawListWanted_) {
        BuildDrawList();
        return;
    }
    UpdateLayout();
    drawListStale_ = true;
}

const UiDrawList& UiSystem::DrawList() {
    drawListWanted_ = true;
    if (drawListStale_) BuildDrawList();
    return drawList_;
}

void UiSystem::BuildDrawList() {
    drawListStale_ = false;
    drawList_.Clear();
    drawList_.screenWidth = Screen::width;
    drawList_.screenHeight = Screen::height;
    WalkWith([this](Graphic& g, const UiNodeState& state) { g.Populate(drawList_, state); });
    if (FocusNavigation* focus = engine_.FindService<FocusNavigation>()) focus->Populate(drawList_);
}

const UiDrawList& CurrentUiDrawList() {
    static const UiDrawList empty;
    UiSystem* ui = UiSystem::Find();
    return ui ? ui->DrawList() : empty;
}

}  // namespace wob
