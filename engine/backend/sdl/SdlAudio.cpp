#include "engine/backend/sdl/SdlAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace wob {

namespace {

// Whether a sound server or a sound card could be there. Without either, SDL's ALSA driver
// would fill the terminal with the sound library's complaints before failing; no device is
// opened then (no mixing thread, no sounds converted for a device nobody hears), and the game
// says so once.
bool SoundOutputLikely() {
#ifdef __EMSCRIPTEN__
    return true;  // a browser always has Web Audio
#endif
    std::error_code ec;
    if (std::getenv("PULSE_SERVER")) return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        const std::filesystem::path dir(runtime);
        if (std::filesystem::exists(dir / "pulse" / "native", ec) || std::filesystem::exists(dir / "pipewire-0", ec))
            return true;
    }
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec))
        if (entry.path().filename().string().rfind("pcm", 0) == 0) return true;
    return false;
}

// The sound library: loaded when a sound device is first opened, not with the program. It brings
// a dozen decoders (MIDI, MP3, FLAC, Ogg, tracker music…) that would otherwise all be mapped and
// linked before the first picture, and stay unused on a machine without sound. In a browser it
// is linked into the page.
struct MixerLibrary {
    decltype(&Mix_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_SetPostMix) SetPostMix = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
};
MixerLibrary mix;

#ifndef __EMSCRIPTEN__
template <class Function>
bool Bind(Function& function, void* library, const char* name) {
    function = reinterpret_cast<Function>(SDL_LoadFunction(library, name));
    return function != nullptr;
}
#endif

bool LoadMixer() {
    if (mix.OpenAudioDevice) return true;
#ifdef __EMSCRIPTEN__
    mix.OpenAudioDevice = &Mix_OpenAudioDevice;
    mix.QuerySpec = &Mix_QuerySpec;
    mix.AllocateChannels = &Mix_AllocateChannels;
    mix.SetPostMix = &Mix_SetPostMix;
    mix.HaltChannel = &Mix_HaltChannel;
    mix.CloseAudio = &Mix_CloseAudio;
    mix.Playing = &Mix_Playing;
    mix.Volume = &Mix_Volume;
    mix.PlayChannelTimed = &Mix_PlayChannelTimed;
#else
    static void* library = nullptr;
    if (!library) library = SDL_LoadObject("libSDL2_mixer-2.0.so.0");
    if (!library) {
        Log::Warning(std::string("The sound library is missing, the game plays silent: ") + SDL_GetError());
        return false;
    }
    MixerLibrary loaded;
    bool found = true;
    found = Bind(loaded.OpenAudioDevice, library, "Mix_OpenAudioDevice") && found;
    found = Bind(loaded.QuerySpec, library, "Mix_QuerySpec") && found;
    found = Bind(loaded.AllocateChannels, library, "Mix_AllocateChannels") && found;
    found = Bind(loaded.SetPostMix, library, "Mix_SetPostMix") && found;
    found = Bind(loaded.HaltChannel, library, "Mix_HaltChannel") && found;
    found = Bind(loaded.CloseAudio, library, "Mix_CloseAudio") && found;
    found = Bind(loaded.Playing, library, "Mix_Playing") && found;
    found = Bind(loaded.Volume, library, "Mix_Volume") && found;
    found = Bind(loaded.PlayChannelTimed, library, "Mix_PlayChannelTimed") && found;
    if (!found) {
        Log::Warning(std::string("The sound library is incomplete, the game plays silent: ") + SDL_GetError());
        return false;
    }
    mix = loaded;
#endif
    return true;
}

const bool registered = SdlBackend::RegisterModule("audio", [](SdlBackend& backend, Engine& engine) {
    SdlAudio::Install(engine);
    // Closes the device with the window, unless the engine already went (and took it along).
    backend.OnClose([&engine] {
        if (Engine::TryCurrent() == &engine) SdlAudio::Uninstall(engine);
    });
});
}  // namespace

SdlMixer::~SdlMixer() { Close(); }

float SdlMixer::Limit(float x) {
    const float size = std::fabs(x);
    if (size <= LIMIT_KNEE) return x;
    const float room = LIMIT_CEILING - LIMIT_KNEE;
    const float bent = LIMIT_KNEE + room * std::tanh((size - LIMIT_KNEE) / room);
    return x < 0.0f ? -bent : bent;
}

namespace {
// After SDL_mixer has summed every channel: the mix through the limiter, in place.
void LimitMix(void*, Uint8* stream, int bytes) {
    auto* samples = reinterpret_cast<Sint16*>(stream);
    for (int i = 0, n = bytes / 2; i < n; ++i) {
        const float x = static_cast<float>(samples[i]) / 32768.0f;
        if (std::fabs(x) <= SdlMixer::LIMIT_KNEE) continue;
        samples[i] = static_cast<Sint16>(std::lround(SdlMixer::Limit(x) * 32767.0f));
    }
}
}  // namespace

bool SdlMixer::Open() {
    if (open_) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        // A driver asked for by name (the disk writer of the sound tests, say) is left to SDL.
        const char* asked = std::getenv("SDL_AUDIODRIVER");
        if ((!asked || !*asked) && !SoundOutputLikely()) {
            Log::Warning("No sound card or sound server found: the game plays silent");
            return false;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning(std::string("No sound device, the game plays silent: ") + SDL_GetError());
            return false;
        }
        startedSubsystem_ = true;
    }
    if (!LoadMixer()) {
        if (startedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        startedSubsystem_ = false;
        return false;
    }
    if (mix.OpenAudioDevice(FREQUENCY, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        Log::Warning(std::string("Could not open the sound device, the game plays silent: ") + Mix_GetError());
        if (startedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        startedSubsystem_ = false;
        return false;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    mix.QuerySpec(&frequency, &format, &channels);
    frequency_ = frequency;
    channels_ = channels;
    format_ = format;
    mix.AllocateChannels(CHANNELS);
    // The device was asked for 16-bit samples; anything else it gave is left unlimited.
    if (format == AUDIO_S16SYS) mix.SetPostMix(LimitMix, nullptr);
    voices_.assign(CHANNELS, Voice{});
    open_ = true;
    return true;
}

void SdlMixer::Close() {
    if (!open_) return;
    mix.HaltChannel(-1);
    mix.SetPostMix(nullptr, nullptr);
    voices_.clear();
    owners_.clear();
    mix.CloseAudio();
    if (startedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    startedSubsystem_ = false;
    open_ = false;
}

SdlMixer::SoundHandle SdlMixer::MakeSound(const std::string& name, const void* samples, size_t bytes,
                                          SDL_AudioFormat format, int channels, int frequency) {
    if (!open_) return nullptr;
    if (!samples || bytes == 0 || channels <= 0 || frequency <= 0) {
        Log::Warning("Sound clip " + name + " has no samples to play");
        return nullptr;
    }
    SDL_AudioStream* stream = SDL_NewAudioStream(format, static_cast<Uint8>(channels), frequency, format_,
                                                 static_cast<Uint8>(channels_), frequency_);
    if (!stream) {
        Log::Warning("Sound clip " + name + " cannot be converted for the device: " + SDL_GetError());
        return nullptr;
    }
    auto sound = std::shared_ptr<Sound>(new Sound());
    sound->name_ = name;
    if (SDL_AudioStreamPut(stream, samples, static_cast<int>(bytes)) != 0 || SDL_AudioStreamFlush(stream) != 0) {
        Log::Warning("Sound clip " + name + " cannot be converted for the device: " + SDL_GetError());
        SDL_FreeAudioStream(stream);
        return nullptr;
    }
    sound->data_.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
    const int got = SDL_AudioStreamGet(stream, sound->data_.data(), static_cast<int>(sound->data_.size()));
    SDL_FreeAudioStream(stream);
    sound->data_.resize(got > 0 ? static_cast<size_t>(got) : 0);
    const size_t frameBytes = static_cast<size_t>(SDL_AUDIO_BITSIZE(format_) / 8 * channels_);
    sound->frames_ = sound->data_.size() / frameBytes;
    if (sound->frames_ == 0) {
        Log::Warning("Sound clip " + name + " is too short to play");
        return nullptr;
    }
    sound->chunk_.allocated = 0;  // the buffer is ours, never the mixer's to free
    sound->chunk_.abuf = sound->data_.data();
    sound->chunk_.alen = static_cast<Uint32>(sound->frames_ * frameBytes);
    sound->chunk_.volume = MIX_MAX_VOLUME;
    return sound;
}

SdlMixer::OwnerState& SdlMixer::StateOf(Owner owner) {
    for (OwnerState& s : owners_)
        if (s.owner == owner) return s;
    owners_.push_back({owner});
    return owners_.back();
}

const SdlMixer::OwnerState* SdlMixer::FindState(Owner owner) const {
    for (const OwnerState& s : owners_)
        if (s.owner == owner) return &s;
    return nullptr;
}

int SdlMixer::FreeChannel() {
    int oldest = -1;
    for (int ch = 0; ch < static_cast<int>(voices_.size()); ++ch) {
        if (!mix.Playing(ch)) {
            voices_[static_cast<size_t>(ch)] = Voice{};
            return ch;
        }
        const Voice& v = voices_[static_cast<size_t>(ch)];
        if (!v.main && (oldest < 0 || v.started < voices_[static_cast<size_t>(oldest)].started)) oldest = ch;
    }
    // Every channel sounds: the oldest one-shot gives way, as it is the nearest to its end.
    if (oldest >= 0) mix.HaltChannel(oldest);
    return oldest;
}

void SdlMixer::Apply(int channel) {
    const Voice& v = voices_[static_cast<size_t>(channel)];
    const OwnerState* s = FindState(v.owner);
    float volume = s ? (s->muted ? 0.0f : s->volume) : 1.0f;
    volume = std::clamp(volume * v.scale, 0.0f, 1.0f);
    mix.Volume(channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

bool SdlMixer::Start(int channel, Owner owner, const SoundHandle& sound, float scale, bool main, bool loop) {
    Voice& v = voices_[static_cast<size_t>(channel)];
    v = Voice{owner, sound, scale, main, ++sequence_};
    Apply(channel);  // before the first sample is mixed, so a muted source never blips
    if (mix.PlayChannelTimed(channel, &sound->chunk_, loop ? -1 : 0, -1) < 0) {
        Log::Warning("Could not play " + sound->Name() + ": " + Mix_GetError());
        v = Voice{};
        return false;
    }
    return true;
}

bool SdlMixer::PlayOneShot(Owner owner, const SoundHandle& sound, float volumeScale) {
    if (!open_ || !sound) return false;
    StateOf(owner);
    const int ch = FreeChannel();
    if (ch < 0) return false;
    return Start(ch, owner, sound, std::max(volumeScale, 0.0f), false, false);
}

bool SdlMixer::Play(Owner owner, const SoundHandle& sound, bool loop) {
    if (!open_ || !sound) return false;
    StateOf(owner);
    int ch = -1;
    for (int i = 0; i < static_cast<int>(voices_.size()); ++i)
        if (voices_[static_cast<size_t>(i)].main && voices_[static_cast<size_t>(i)].owner == owner) ch = i;
    if (ch >= 0)
        mix.HaltChannel(ch);  // playing again restarts from the beginning
    else
        ch = FreeChannel();
    if (ch < 0) {
        Log::Warning("No free sound channel for " + sound->Name());
        return false;
    }
    return Start(ch, owner, sound, 1.0f, true, loop);
}

void SdlMixer::Stop(Owner owner) {
    if (!open_) return;
    for (int ch = 0; ch < static_cast<int>(voices_.size()); ++ch)
        if (voices_[static_cast<size_t>(ch)].owner == owner) {
            mix.HaltChannel(ch);
            voices_[static_cast<size_t>(ch)] = Voice{};
        }
}

bool SdlMixer::IsPlaying(Owner owner) const {
    if (!open_) return false;
    for (int ch = 0; ch < static_cast<int>(voices_.size()); ++ch) {
        const Voice& v = voices_[static_cast<size_t>(ch)];
        if (v.main && v.owner == owner && mix.Playing(ch)) return true;
    }
    return false;
}

void SdlMixer::SetOwnerVolume(Owner owner, float volume, bool muted) {
    if (!open_) return;
    OwnerState& s = StateOf(owner);
    s.volume = volume;
    s.muted = muted;
    for (int ch = 0; ch < static_cast<int>(voices_.size()); ++ch)
        if (voices_[static_cast<size_t>(ch)].owner == owner && voices_[static_cast<size_t>(ch)].sound) Apply(ch);
}

void SdlMixer::Forget(Owner owner) {
    Stop(owner);
    std::erase_if(owners_, [owner](const OwnerState& s) { return s.owner == owner; });
}

int SdlMixer::ActiveVoices() const { return open_ ? mix.Playing(-1) : 0; }

// ------------------------------------------------------------------ the engine's output

std::unique_ptr<SdlAudio> SdlAudio::Open() {
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    if (!audio->mixer_.Open()) return nullptr;
    return audio;
}

SdlMixer::SoundHandle SdlAudio::SoundFor(const std::shared_ptr<AudioClip>& clip) {
    auto it = sounds_.find(clip.get());
    // The address alone could belong to a newer clip after the old one died.
    if (it != sounds_.end() && it->second.clip.lock() == clip) return it->second.sound;
    const std::vector<float>& samples = clip->Data();
    SdlMixer::SoundHandle sound =
        mixer_.MakeSound(clip->resourcePath.empty() ? clip->name : clip->resourcePath, samples.data(),
                         samples.size() * sizeof(float), AUDIO_F32SYS, clip->channels, clip->frequency);
    clip->ReleaseData();  // the device plays its own converted copy; the file gives the samples again
    // A clip that cannot sound is remembered too: one warning, not one per play.
    sounds_[clip.get()] = {clip, sound};
    return sound;
}

void SdlAudio::Follow(AudioSource& source) {
    const int id = source.GetInstanceID();
    mixer_.SetOwnerVolume(id, source.volume, source.mute);
    for (auto& [known, ref] : sources_)
        if (known == id) return;
    sources_.emplace_back(id, Ref<AudioSource>(source));
}

void SdlAudio::Play(AudioSource& source, std::shared_ptr<AudioClip> clip) {
    if (!clip) return;
    Follow(source);
    if (SdlMixer::SoundHandle sound = SoundFor(clip))
        mixer_.Play(source.GetInstanceID(), sound, source.loop);
    else
        mixer_.Stop(source.GetInstanceID());  // its old clip stops all the same
}

void SdlAudio::PlayOneShot(AudioSource& source, std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) return;
    Follow(source);
    if (SdlMixer::SoundHandle sound = SoundFor(clip)) mixer_.PlayOneShot(source.GetInstanceID(), sound, volumeScale);
}

void SdlAudio::Stop(AudioSource& source) { mixer_.Stop(source.GetInstanceID()); }

bool SdlAudio::IsPlaying(const AudioSource& source) const { return mixer_.IsPlaying(source.GetInstanceID()); }

void SdlAudio::Update() {
    // Volume and mute set by the game this frame reach what is sounding now.
    for (auto it = sources_.begin(); it != sources_.end();) {
        if (AudioSource* source = it->second.Get()) {
            mixer_.SetOwnerVolume(it->first, source->volume, source->mute);
            ++it;
        } else {
            mixer_.Forget(it->first);
            it = sources_.erase(it);
        }
    }
    std::erase_if(sounds_, [](const auto& entry) { return entry.second.clip.expired(); });
}

void SdlAudio::Forget(const AudioSource& source) {
    const int id = source.GetInstanceID();
    mixer_.Forget(id);
    std::erase_if(sources_, [id](const auto& entry) { return entry.first == id; });
}

bool SdlAudio::Install(Engine& engine) {
    std::unique_ptr<SdlAudio> audio = Open();
    if (!audio) return false;  // the recorder stays; Open logged why
    engine.Service<Audio>().SetOutput(std::move(audio));
    return true;
}

void SdlAudio::Uninstall(Engine& engine) {
    if (Audio* audio = engine.FindService<Audio>())
        if (dynamic_cast<SdlAudio*>(&audio->Output())) audio->SetOutput(nullptr);
}

}  // namespace wob
