#include "engine/standin/AdSdkStandIn.h"

#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/ui/ScreenDrawing.h"
#include "standin/AdVideoOverlay.h"

#include <utility>

namespace engine {

namespace {

struct StandInConfig {
    AdSdkNames names;
    AdSdkStandIn::OverlayFactory overlayFactory;
};

StandInConfig& Config() {
    static StandInConfig config;
    return config;
}

StaticReset s_reset([] { Config() = StandInConfig{}; });

} // namespace

void AdSdkStandIn::Configure(AdSdkNames names) {
    Config().names = std::move(names);
}
const AdSdkNames& AdSdkStandIn::Names() {
    return Config().names;
}
void AdSdkStandIn::SetOverlayFactory(OverlayFactory factory) {
    Config().overlayFactory = std::move(factory);
}

std::shared_ptr<JavaBackend> AdSdkStandIn::Make(AdsMode mode) {
    return std::make_shared<AdSdkStandIn>(mode);
}

AdSdkStandIn::AdSdkStandIn(AdsMode mode) : _mode(mode), _self(std::make_shared<AdSdkStandIn*>(this)) {}

AdSdkStandIn::~AdSdkStandIn() {
    *_self = nullptr;
    if (_overlay) _overlay->Hide();
}

JavaResult AdSdkStandIn::CallStatic(const std::string& className, const std::string& method,
                                    const std::vector<std::string>& args) {
    const auto& names = Config().names;
    const std::string what = "Java call " + className + "." + method;
    if (!className.empty() && className == names.entryClass && method == names.sceneMethod &&
        args.size() == 1) {
        Log::Info("Ad SDK stand-in: scene " + args[0]);
        return {};
    }
    if (!className.empty() && className == names.listenerClass && method == names.videoMethod &&
        args.empty()) {
        if (IsPlaying()) {
            // One video at a time, as on a phone: the request is dropped, and so is its answer.
            Log::Warning("Ad SDK stand-in: a video is already playing; the request is ignored");
            return {};
        }
        Log::Info("Ad SDK stand-in: playing a rewarded video (--ads " + std::string(AdsModeName(_mode)) +
                  ")");
        _secondsLeft = VideoSeconds;
        // With drawing installed the video is drawn by the engine's UI unless told otherwise.
        if (Config().overlayFactory)
            _overlay = Config().overlayFactory();
        else if (ScreenDrawing::Get())
            _overlay = detail::MakeUiAdVideoOverlay();
        if (_overlay) {
            std::weak_ptr<AdSdkStandIn*> self = _self;
            _overlay->Show([self] {
                if (auto s = self.lock(); s && *s) (*s)->Close();
            });
            _overlay->SetSecondsLeft(_secondsLeft);
        }
        return {};
    }
    return {what + " failed: the desktop ad SDK stand-in has no such class or method (start a JVM with "
                   "--jvm-classpath to call Java)"};
}

void AdSdkStandIn::OnFrame(float unscaledDelta) {
    _retiredOverlay.reset();
    if (!IsPlaying()) return;
    _secondsLeft -= unscaledDelta;
    // A frame-time rounding error must not leave the video a sliver short of its end.
    if (_secondsLeft <= 1e-4f) {
        Finish(Ending::AtItsEnd);
        return;
    }
    if (_overlay) _overlay->SetSecondsLeft(_secondsLeft);
}

void AdSdkStandIn::Close() {
    if (IsPlaying()) Finish(Ending::ClosedEarly);
}

void AdSdkStandIn::Finish(Ending ending) {
    _secondsLeft = 0;
    if (_overlay) {
        // The overlay may be the caller (its close button): it is hidden now and deleted on the
        // next frame, after its handler has returned.
        _overlay->Hide();
        _retiredOverlay = std::move(_overlay);
    }
    const auto& names = Config().names;
    if (_mode == AdsMode::Silent) {
        Log::Info("Ad SDK stand-in: the video ended; no answer (--ads silent)");
        return;
    }
    const char* result = ending == Ending::AtItsEnd && _mode == AdsMode::Complete ? "1" : "0";
    Log::Info(std::string("Ad SDK stand-in: the video ") +
              (ending == Ending::AtItsEnd ? "ended" : "was closed early") + "; answering \"" + result + "\"");
    JavaBridge::SendMessage(names.resultNode, names.resultMethod, result);
}

} // namespace engine
