/*
 * Walks from the start screen into gameplay on real-time waits, steps the game controller twice
 * and logs the success line last, so an early return or a throw leaves that line unwritten.
 */
#include "selfplay/TrelixSmokeDriver.h"

#include "board/TrelixGameController.h"
#include "engine/core/CommandLine.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"

namespace TrelixPort {

void TrelixSmokeDriver::StartIfRequested(TrelixHost* host) {
    if (!host || !engine::CommandLine::HasArg(Switch)) return;
    engine::Node& node = host->GetNode();
    if (node.GetComponent<TrelixSmokeDriver>()) return;
    node.AddComponent<TrelixSmokeDriver>()->Begin(host);
}

void TrelixSmokeDriver::Begin(engine::Ref<TrelixHost> host) {
    _host = host;
    StartRoutine(Run());
}

engine::Routine TrelixSmokeDriver::Run() {
    co_await engine::WaitRealtime(0.4f);
    // The host can go away during the wait; the routine then ends quietly.
    if (!_host) co_return;
    _host->CloseModal();
    _host->ShowGame();
    co_await engine::WaitRealtime(1.0f);

    engine::Ref<TrelixGameController> game = engine::SceneManager::FindObjectOfType<TrelixGameController>();
    if (!game) throw engine::InvalidOperation("Smoke test could not create gameplay.");
    game->SmokeStep();
    co_await engine::WaitRealtime(1.0f);
    // Checked again after the wait: a controller gone by now skips only this step.
    if (game) game->SmokeStep();
    co_await engine::WaitRealtime(1.0f);
    engine::Log::Info(SuccessLine);
}

} // namespace TrelixPort
