#pragma once

// QvProbe's blocks have fixed names, so every test that runs a load, in any test process,
// holds this named lock while it does.
inline constexpr char kFixedProbeBlocksLock[] = "QvTest_FixedProbeBlocks";
