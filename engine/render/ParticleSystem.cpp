/*
 * Throws short-lived particles and simulates them on the CPU. OnEnable registers the component
 * with the current engine's graphics and leaves a start pending, which LateUpdate turns into Play
 * before it advances the simulation by the frame's game time. Emit appends to one vector of
 * particles; Simulate ages, moves and erases them, repeats looping bursts, and ends the playing
 * state once emission is over and the vector is empty.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Graphics.h"

namespace wob {

WOB_REGISTER(ParticleSystem);

void ParticleSystem::Play() {
    pendingPlay_ = false;
    playing_ = true;
    emitting_ = true;
    sinceBurst_ = 0.0f;
    Emit(burstCount);
}

void ParticleSystem::Stop() {
    pendingPlay_ = false;
    emitting_ = false;
    if (particles_.empty()) playing_ = false;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    // Seeding happens once, at the first emission, so later bursts continue the sequence instead
    // of repeating the same spread.
    if (!seeded_) {
        // Effects draw from their own generator so that they never shift the game's random
        // sequence (a seed replays the same run whatever effects played).
        random_.InitState(static_cast<uint32_t>(GetInstanceID()) * 2654435761u);
        seeded_ = true;
    }
    const Vector3 origin = transform().Position();
    const Quaternion rotation = transform().Rotation();
    const float cone = std::clamp(coneAngle, 0.0f, 180.0f) * Mathf::Deg2Rad;
    // At 60 degrees this is 0.5, so z below falls between 0.5 and 1; at 180 it is -1 and z covers
    // the whole sphere.
    const float cosMax = std::cos(cone);
    for (int i = 0; i < count; ++i) {
        // Uniform over the spherical cap around +z.
        const float z = 1.0f - random_.Value() * (1.0f - cosMax);
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        const float phi = random_.Value() * Mathf::PI * 2.0f;
        const Vector3 dir = rotation * Vector3(r * std::cos(phi), r * std::sin(phi), z);
        Particle p;
        p.position = origin;
        p.velocity = dir * (startSpeed * (0.6f + 0.4f * random_.Value()));
        p.color = startColor;
        p.startSize = startSize * (0.7f + 0.3f * random_.Value());
        p.size = p.startSize;
        // The floor keeps Simulate from dividing by a zero lifetime.
        p.lifetime = std::max(0.01f, startLifetime * (0.75f + 0.25f * random_.Value()));
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt > 0.0f) {
        for (auto& p : particles_) {
            p.age += dt;
            p.velocity.y -= gravity * dt;
            p.position += p.velocity * dt;
            const float t = Mathf::Clamp01(p.age / p.lifetime);
            // Halfway through its life a particle has 70% of its size and 75% of its alpha; at the
            // end, 40% and none.
            p.size = p.startSize * (1.0f - 0.6f * t);
            p.color.a = startColor.a * (1.0f - t * t);
        }
        particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                        [](const Particle& p) { return p.age >= p.lifetime; }),
                         particles_.end());
    }
    if (emitting_ && loop) {
        sinceBurst_ += dt;
        // The wait is at least 0.05 s, and a step starts at most one burst however long `dt` is.
        if (sinceBurst_ >= std::max(0.05f, startLifetime)) {
            sinceBurst_ = 0.0f;
            Emit(burstCount);
        }
    } else if (emitting_) {
        // A single burst is over once its particles are.
        if (particles_.empty()) emitting_ = false;
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Serialize(Archive& ar) {
    ar.Field("startColor", startColor);
    ar.Field("startSize", startSize);
    ar.Field("startSpeed", startSpeed);
    ar.Field("startLifetime", startLifetime);
    ar.Field("burstCount", burstCount);
    ar.Field("gravity", gravity);
    ar.Field("coneAngle", coneAngle);
    ar.Field("playOnAwake", playOnAwake);
    ar.Field("loop", loop);
}

void ParticleSystem::OnEnable() {
    Graphics::Of(Engine::Current()).particles.Add(this);
    if (playOnAwake) pendingPlay_ = true;
}

void ParticleSystem::OnDisable() {
    if (Graphics* g = Graphics::Find()) g->particles.Remove(this);
}

void ParticleSystem::LateUpdate() {
    // `playOnAwake` is checked again here, so clearing it after activation cancels the waiting
    // burst.
    if (pendingPlay_ && playOnAwake) Play();
    pendingPlay_ = false;
    Simulate(Time::DeltaTime());
}

}  // namespace wob
