/*
 * Forwards calls from game code to a tween or sequence held by weak pointer. The pointer is
 * resolved again on every call, and a tween that is gone or killed turns queries into zero, false
 * or null and commands into no-ops. Commands that steer playback are refused with a warning on a
 * nested tween, while setters still reach it, because its sequence reads delays, durations and
 * loops until its own first step. Sleeping and waking go through the service, whose clocks measure
 * the time missed.
 */
#include "engine/tween/TweenHandle.h"

#include "engine/log/Log.h"
#include "engine/tween/TweenSequence.h"
#include "engine/tween/TweenService.h"

namespace wob {
namespace {
// Returns true when the command must be dropped, so callers use it as an early exit. It
// dereferences the tween, so each caller tests for null first.
bool RefuseNested(const Tween* t, const char* what) {
    if (!t->IsNested()) return false;
    Log::Warning(std::string("Tween: ") + what + " on a tween inside a sequence is ignored; control the sequence");
    return true;
}
}  // namespace

// The temporary shared pointer is gone when this returns, so the raw pointer is valid only while
// the service's list or a sequence still owns the tween. Use it for short calls and don't store
// it.
Tween* TweenHandle::Live() const {
    Tween* t = tween_.lock().get();
    return (t && !t->IsKilled()) ? t : nullptr;
}

// Unlike Live, this shares ownership, for callers that run game code or hand the tween on to a
// sequence.
std::shared_ptr<Tween> TweenHandle::Lock() const {
    std::shared_ptr<Tween> t = tween_.lock();
    return (t && !t->IsKilled()) ? t : nullptr;
}

bool TweenHandle::IsPlaying() const {
    const Tween* t = Live();
    return t && !t->IsPaused();
}

float TweenHandle::Elapsed(bool includeLoops) const {
    const Tween* t = Live();
    return t ? t->Elapsed(includeLoops) : 0.0f;
}

// FullDuration counts the delay, so it is taken off again: two cycles of 0.5 s after a 1 s delay
// give 2.0 - 1.0 = 1.0. An endless tween stays infinite.
float TweenHandle::Duration(bool includeLoops) const {
    const Tween* t = Live();
    if (!t) return 0.0f;
    if (!includeLoops) return t->CycleDuration();
    return static_cast<float>(t->FullDuration() - t->Delay());
}

int TweenHandle::CompletedLoops() const {
    const Tween* t = Live();
    return t ? t->CompletedLoops() : 0;
}

// Holds a strong reference throughout, since completing runs OnComplete, and that code may drop
// the last other owner.
void TweenHandle::Kill(bool complete) {
    std::shared_ptr<Tween> t = Lock();
    if (!t || RefuseNested(t.get(), "Kill")) return;
    t->Kill(complete);
}

void TweenHandle::Pause() {
    if (Tween* t = Live(); t && !RefuseNested(t, "Pause")) t->SetPaused(true);
}

void TweenHandle::Play() {
    if (Tween* t = Live(); t && !RefuseNested(t, "Play")) t->SetPaused(false);
}

void TweenHandle::Sleep() {
    if (Tween* t = Live(); t && !RefuseNested(t, "Sleep")) TweenService::Current().SetSleeping(*t, true);
}

void TweenHandle::WakeUp() {
    if (Tween* t = Live(); t && !RefuseNested(t, "WakeUp")) TweenService::Current().SetSleeping(*t, false);
}

bool TweenHandle::IsSleeping() const {
    const Tween* t = Live();
    return t && t->IsSleeping();
}

TweenHandle TweenHandle::SetEase(Ease ease) {
    if (Tween* t = Live()) t->SetEase(ease);
    return *this;
}
TweenHandle TweenHandle::SetDelay(float seconds) {
    if (Tween* t = Live()) t->SetDelay(seconds);
    return *this;
}
TweenHandle TweenHandle::SetLoops(int count, LoopType type) {
    if (Tween* t = Live()) t->SetLoops(count, type);
    return *this;
}
TweenHandle TweenHandle::SetUpdate(bool realTime) {
    if (Tween* t = Live()) t->SetRealTime(realTime);
    return *this;
}
TweenHandle TweenHandle::SetRelative(bool relative) {
    if (Tween* t = Live()) t->SetRelative(relative);
    return *this;
}
TweenHandle TweenHandle::SetTarget(Object* target) {
    if (Tween* t = Live()) t->SetTarget(target);
    return *this;
}
TweenHandle TweenHandle::OnUpdate(std::function<void()> fn) {
    if (Tween* t = Live()) t->SetOnUpdate(std::move(fn));
    return *this;
}
TweenHandle TweenHandle::OnComplete(std::function<void()> fn) {
    if (Tween* t = Live()) t->SetOnComplete(std::move(fn));
    return *this;
}

// Defined here because converting to Tween needs the complete TweenSequence type, which the header
// only declares.
SequenceHandle::SequenceHandle(const std::shared_ptr<TweenSequence>& sequence)
    : TweenHandle(std::static_pointer_cast<Tween>(sequence)) {}

// The downcast holds because the only non-empty constructor of SequenceHandle takes a
// TweenSequence. A null from Live stays null.
TweenSequence* SequenceHandle::Sequence() const { return static_cast<TweenSequence*>(Live()); }

// An inactive tween handle locks to null, which the sequence refuses with a warning; an inactive
// sequence handle skips the call silently.
SequenceHandle SequenceHandle::Append(const TweenHandle& tween) {
    if (TweenSequence* s = Sequence()) s->Append(tween.Lock());
    return *this;
}
SequenceHandle SequenceHandle::AppendInterval(float seconds) {
    if (TweenSequence* s = Sequence()) s->AppendInterval(seconds);
    return *this;
}
SequenceHandle SequenceHandle::Join(const TweenHandle& tween) {
    if (TweenSequence* s = Sequence()) s->Join(tween.Lock());
    return *this;
}
SequenceHandle SequenceHandle::Insert(float time, const TweenHandle& tween) {
    if (TweenSequence* s = Sequence()) s->Insert(time, tween.Lock());
    return *this;
}
SequenceHandle SequenceHandle::AppendCallback(std::function<void()> fn) {
    if (TweenSequence* s = Sequence()) s->AppendCallback(std::move(fn));
    return *this;
}
SequenceHandle SequenceHandle::InsertCallback(float time, std::function<void()> fn) {
    if (TweenSequence* s = Sequence()) s->InsertCallback(time, std::move(fn));
    return *this;
}

// This and the setters below repeat the base versions only to return a SequenceHandle; the base
// ones return a TweenHandle, which would end a chain of Append or Join calls.
SequenceHandle SequenceHandle::SetEase(Ease ease) {
    TweenHandle::SetEase(ease);
    return *this;
}
SequenceHandle SequenceHandle::SetDelay(float seconds) {
    TweenHandle::SetDelay(seconds);
    return *this;
}
SequenceHandle SequenceHandle::SetLoops(int count, LoopType type) {
    TweenHandle::SetLoops(count, type);
    return *this;
}
SequenceHandle SequenceHandle::SetUpdate(bool realTime) {
    TweenHandle::SetUpdate(realTime);
    return *this;
}
SequenceHandle SequenceHandle::SetTarget(Object* target) {
    TweenHandle::SetTarget(target);
    return *this;
}
SequenceHandle SequenceHandle::OnUpdate(std::function<void()> fn) {
    TweenHandle::OnUpdate(std::move(fn));
    return *this;
}
SequenceHandle SequenceHandle::OnComplete(std::function<void()> fn) {
    TweenHandle::OnComplete(std::move(fn));
    return *this;
}

}  // namespace wob
