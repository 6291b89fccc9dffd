#include "burner/engine/LibburnEngine.h"

#include "burner/engine/IsoDataDisc.h"
#include "burner/engine/LibburnDeviceEnumerator.h"
#include "burner/engine/LibburnMessages.h"
#include "burner/engine/PseudoDrives.h"
#include "burner/engine/VideoTsLayout.h"

#include <libburn/libburn.h>

#include <utility>

// libburn declares everything in this namespace when compiled as C++.
using namespace burn;

LibburnEngine::LibburnEngine(std::string programFolder)
    : m_programFolder(std::move(programFolder))
{
}

// libburn starts one way only, so a second attempt simply tries again. It is never shut
// down: it stays for the rest of the process.
bool LibburnEngine::Initialize(int32_t)
{
    if (!burn_initialize())
        return false;
    // Failures reach the caller as error codes; libburn's own words go to standard error
    // from our calls that led to them.
    QueueLibburnMessages();
    return true;
}

std::unique_ptr<EngineDeviceEnumerator> LibburnEngine::CreateDeviceEnumerator()
{
    return std::make_unique<LibburnDeviceEnumerator>(ReadPseudoDrives(m_programFolder));
}

BurnerEngineFactories LibburnEngineFactories(const std::string& programFolder, const std::string& tempFolder)
{
    return {
        [programFolder] { return std::make_unique<LibburnEngine>(programFolder); },
        [tempFolder] { return std::make_unique<IsoDataDisc>(tempFolder); },
        [] { return std::make_unique<VideoTsLayout>(); },
    };
}
