// AudioClip: header checks for WAV and Ogg Vorbis, and the resource loader.

#include "engine/audio/AudioClip.h"

#include "engine/assets/Files.h"
#include "engine/core/Log.h"

#include <atomic>
#include <cstring>
#include <iterator>
#include <mutex>
#include <optional>

namespace engine {

namespace {

// Atomic, so clips created on different threads still get distinct ids.
std::atomic<std::uint64_t> s_nextClipId{1};

// Least significant byte first: 44 AC 00 00 in hex gives 44100. The top byte is widened to
// unsigned before the shift, as it could otherwise reach the sign bit of an int.
std::uint32_t Le32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t Le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// RIFF/WAVE: the "fmt " chunk gives channels, rate and bytes per second; "data" the length.
std::optional<AudioClip::Info> ReadWav(const std::vector<unsigned char>& b, std::string& error) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    AudioClip::Info info;
    std::uint32_t byteRate = 0, dataSize = 0;
    bool haveFormat = false, haveData = false;
    // The condition guarantees that the 8-byte chunk header can be read. Chunks of other kinds are
    // skipped by their size, and the format and data chunks may come in either order because the
    // length is worked out after the loop.
    for (size_t at = 12; at + 8 <= b.size();) {
        const unsigned char* chunk = b.data() + at;
        std::uint32_t size = Le32(chunk + 4);
        size_t body = at + 8;
        // The fields read below end 12 bytes into the body, so the 16-byte check covers them all.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && body + 16 <= b.size()) {
            info.channels = Le16(chunk + 10);
            info.frequency = static_cast<int>(Le32(chunk + 12));
            byteRate = Le32(chunk + 16);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A truncated last chunk still plays what is there.
            dataSize = static_cast<std::uint32_t>(std::min<size_t>(size, b.size() - body));
            haveData = true;
        }
        // Chunks are padded to an even size: a body of 5 bytes starting at 20 puts the next chunk
        // at 26.
        at = body + size + (size & 1);
    }
    // A zero byte rate must be refused here, as the length is divided by it.
    if (!haveFormat || !haveData || byteRate == 0 || info.channels <= 0 || info.frequency <= 0) {
        error = "a WAVE file without a usable format or data chunk";
        return std::nullopt;
    }
    info.format = AudioClip::Format::Wav;
    // With 352800 data bytes at 176400 bytes per second the clip lasts 2 s.
    info.length = static_cast<float>(double(dataSize) / byteRate);
    return info;
}

// Ogg Vorbis: the first page carries the identification header (channels, rate); the granule
// position of the last page is the number of samples.
std::optional<AudioClip::Info> ReadOgg(const std::vector<unsigned char>& b, std::string& error) {
    const size_t n = b.size();
    if (n < 27 || std::memcmp(b.data(), "OggS", 4) != 0) {
        error = "not an Ogg file";
        return std::nullopt;
    }
    // Byte 26 counts the entries of the segment table, which follows the 27-byte page header. With
    // one entry the first packet starts at byte 28.
    size_t segments = b[26];
    size_t packet = 27 + segments;
    // The 16 bytes cover the packet type, "vorbis", a 4-byte version, the channel count and the
    // rate, so the reads below stay in bounds.
    if (packet + 16 > n || b[packet] != 1 || std::memcmp(b.data() + packet + 1, "vorbis", 6) != 0) {
        error = "an Ogg file that is not Vorbis";
        return std::nullopt;
    }
    AudioClip::Info info;
    info.format = AudioClip::Format::Ogg;
    info.channels = b[packet + 11];
    info.frequency = static_cast<int>(Le32(b.data() + packet + 12));
    if (info.channels <= 0 || info.frequency <= 0) {
        error = "an Ogg Vorbis header with no channels or rate";
        return std::nullopt;
    }
    // Searches backwards, so the first usable match is the last page. The exit at zero sits before
    // the decrement because the unsigned index would wrap.
    for (size_t at = n - 4;; --at) {
        if (at + 14 <= n && std::memcmp(b.data() + at, "OggS", 4) == 0) {
            std::uint64_t granule = Le32(b.data() + at + 6) | std::uint64_t(Le32(b.data() + at + 10)) << 32;
            // All bits set means that no packet finishes on that page, so the search goes on to an
            // earlier one. Otherwise 96000 samples at 48000 Hz give 2 s.
            if (granule != ~std::uint64_t(0)) {
                info.length = static_cast<float>(double(granule) / info.frequency);
                break;
            }
        }
        if (at == 0) break;
    }
    return info;
}

} // namespace

AudioClip::AudioClip(std::vector<unsigned char> bytes, const Info& info)
    : _bytes(std::move(bytes)), _info(info), _id(s_nextClipId++) {}

// The content decides the format, not the name: anything that does not start with "OggS" goes to
// the WAV reader and gets its error text. The bytes are moved into the clip only after the header
// has been accepted, and error is written only on failure.
std::shared_ptr<AudioClip> AudioClip::FromBytes(std::vector<unsigned char> bytes, const std::string& name,
                                                std::string* error) {
    std::string why;
    std::optional<Info> info;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
        info = ReadOgg(bytes, why);
    else
        info = ReadWav(bytes, why);
    if (!info) {
        if (error) *error = why;
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(std::move(bytes), *info);
    clip->_label = name;
    return clip;
}

std::shared_ptr<Asset> AudioClip::LoadFile(const std::string& file) {
    std::string error;
    auto bytes = Files::ReadAll(file, &error);
    if (!bytes) {
        // The text from ReadAll already starts with the file name, whereas the reason from
        // FromBytes does not, so only the later message adds it.
        Log::Error("Audio clip " + error);
        return nullptr;
    }
    auto clip = FromBytes(std::move(*bytes), file, &error);
    if (!clip) Log::Error("Audio clip " + file + ": " + error);
    return clip;
}

// Registering appends to the loader list, so repeated calls would pile up duplicate entries; the
// once flag makes this callable from several places and threads.
void AudioClip::RegisterLoader() {
    static std::once_flag once;
    std::call_once(once, [] {
        Resources::RegisterLoader<AudioClip>({".wav", ".ogg"}, &AudioClip::LoadFile);
    });
}

AudioClip::~AudioClip() = default;

} // namespace engine
