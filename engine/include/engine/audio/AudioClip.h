#pragma once
// AudioClip: a sound loaded by resource path ("Trelix/Audio/click" → click.wav or click.ogg). The
// loader checks the file's header (RIFF/WAVE PCM, or Ogg Vorbis) and keeps the encoded bytes; each
// backend decodes them the first time it plays the clip.

#include "engine/assets/Resources.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip : public Asset {
public:
    enum class Format { Wav, Ogg };

    struct Info {
        Format format{Format::Wav};
        int frequency{0}; // samples per second
        int channels{0};
        float length{0}; // seconds
    };

    AudioClip(std::vector<unsigned char> bytes, const Info& info);
    ~AudioClip() override;

    // A clip from bytes in memory (a .wav or .ogg file image); null with `error` set when the
    // header is not one we can play. `name` only labels messages.
    static std::shared_ptr<AudioClip> FromBytes(std::vector<unsigned char> bytes, const std::string& name,
                                                std::string* error = nullptr);
    // The resource loader for .wav and .ogg: logs a file it cannot decode and returns null.
    // FrameLoop::Startup registers it with Resources; RegisterLoader is harmless to call again.
    static std::shared_ptr<Asset> LoadFile(const std::string& file);
    static void RegisterLoader();

    Format GetFormat() const { return _info.format; }
    int Frequency() const { return _info.frequency; }
    float Length() const { return _info.length; }
    const std::vector<unsigned char>& Bytes() const { return _bytes; }
    // Never reused within a process, so backends can key decoded data by it.
    std::uint64_t Id() const { return _id; }
    // The resource path when loaded through Resources, else the name given to FromBytes.
    const std::string& Label() const { return Path().empty() ? _label : Path(); }

private:
    std::vector<unsigned char> _bytes;
    Info _info;
    std::uint64_t _id;
    std::string _label;
};

} // namespace engine
