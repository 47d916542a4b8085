/*
 * Routes each video request to one shared service, falling back to the development one while none
 * has been set. The overload with an owner wraps the callback, then takes the same path.
 */
#include "ads/TrelixRewardedAds.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/StaticReset.h"

namespace TrelixPort {

namespace {

std::shared_ptr<ITrelixRewardedAdService> s_service;
engine::StaticReset s_reset([] { s_service.reset(); });

} // namespace

void TrelixRewardedAds::DevelopmentRewardedAdService::Show(const std::string&, Completed completed) {
    if (completed) completed(AdOutcome::Watched);
}

void TrelixRewardedAds::Show(const std::string& placement, Completed completed) {
    Service().Show(placement, std::move(completed));
}

void TrelixRewardedAds::Show(const std::string& placement, engine::Component& owner, Completed completed) {
    // The Ref reads as empty once the component is gone, so a late answer finds nothing to call;
    // the pending-destroy test also drops it while the owner still exists but is already on its
    // way out.
    engine::Ref<engine::Component> alive(&owner);
    Show(placement, [alive, completed = std::move(completed)](AdOutcome outcome) {
        if (alive && !alive->IsPendingDestroy() && completed) completed(outcome);
    });
}

ITrelixRewardedAdService& TrelixRewardedAds::Service() {
    if (!s_service) s_service = std::make_shared<DevelopmentRewardedAdService>();
    return *s_service;
}

void TrelixRewardedAds::SetService(std::shared_ptr<ITrelixRewardedAdService> service) {
    s_service = service ? std::move(service) : std::make_shared<DevelopmentRewardedAdService>();
}

} // namespace TrelixPort
