#pragma once
// TrelixSmokeDriver: a small automatic player that proves on a device that the game starts,
// reaches the board and accepts taps. Switched on by the command-line argument
// "-trelix-autogame", it walks from the start screen into a level, taps twice the way a player
// would and writes "TRELIX_RUNTIME_SMOKE_OK" to the log. It changes nothing in the rules.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace TrelixPort {

class TrelixApp;

class TrelixSmokeDriver : public engine::Component {
public:
    static constexpr const char* Switch = "-trelix-autogame";
    static constexpr const char* SuccessLine = "TRELIX_RUNTIME_SMOKE_OK";

    // The switch-on check of the start screen: with the exact argument on the command line and no
    // driver on the app's node yet, adds one there and begins it. The node survives scene loads,
    // so a process runs the driver once.
    static void StartIfRequested(TrelixApp* app);

    void Begin(TrelixApp* app);

private:
    engine::Routine Run();

    TrelixApp* _app{nullptr}; // the app's node carries this driver
};

} // namespace TrelixPort
