#pragma once
// TrelixRewardedAds: the one way the game asks for a rewarded video. Every caller (the menu's video
// buttons, the board's tools, props and level skip) names where the video was asked for and gets
// one answer: AdOutcome::Watched when the video was watched to the end and the reward is to be
// granted, NotWatched otherwise (refused, failed, closed early or timed out). Which
// service shows the video is set at start-up (TrelixQvAds::Install); until then a development
// service grants every reward at once.

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Component;
}

namespace TrelixPort {

enum class AdOutcome { NotWatched, Watched };

class ITrelixRewardedAdService {
public:
    virtual ~ITrelixRewardedAdService() = default;
    // Shows a video for `placement` and calls `completed` once with the outcome; a null
    // `completed` asks for nothing.
    virtual void Show(const std::string& placement, std::function<void(AdOutcome)> completed) = 0;
};

class TrelixRewardedAds {
public:
    using Completed = std::function<void(AdOutcome)>;

    // Grants every reward at once, before Show returns.
    class DevelopmentRewardedAdService final : public ITrelixRewardedAdService {
    public:
        void Show(const std::string& placement, Completed completed) override;
    };

    static void Show(const std::string& placement, Completed completed);
    // The same, for a component that may be gone when the answer comes (the scene it belongs to
    // was left while the video played): the answer is then dropped instead of reaching it.
    static void Show(const std::string& placement, engine::Component& owner, Completed completed);

    static ITrelixRewardedAdService& Service();
    // Null puts a new development service in place.
    static void SetService(std::shared_ptr<ITrelixRewardedAdService> service);
};

} // namespace TrelixPort
