#pragma once
// TrelixSmokeDriver: a small automatic player that proves on a device that the game starts,
// reaches the board and accepts taps. Switched on by the command-line argument
// "-trelix-autogame", it walks from the start screen into a level, taps twice the way a player
// would and writes "TRELIX_RUNTIME_SMOKE_OK" to the log. It changes nothing in the rules.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "ui/TrelixHost.h"

namespace TrelixPort {

class TrelixSmokeDriver : public engine::Component {
public:
    static constexpr const char* Switch = "-trelix-autogame";
    static constexpr const char* SuccessLine = "TRELIX_RUNTIME_SMOKE_OK";

    // The switch-on check of the start screen: with the exact argument on the command line and no
    // driver on the host's node yet, adds one there and begins it. The node survives scene loads,
    // so a process runs the driver once.
    static void StartIfRequested(TrelixHost* host);

    void Begin(engine::Ref<TrelixHost> host);

private:
    engine::Routine Run();

    engine::Ref<TrelixHost> _host;
};

} // namespace TrelixPort
