/*
 * Looks for VIDEO_TS/VIDEO_TS.IFO in the tree and returns the tree as it came, or nothing, with
 * the reason kept in m_errorCode.
 */
#include "burner/engine/VideoTsLayout.h"

#include "burner/engine/EngineCodes.h"
#include "burner/engine/EngineFileNode.h"

#include <algorithm>

namespace {

const EngineFileNode* FindChild(const EngineFileNode& parent, const char* name, bool directory)
{
    const auto found = std::find_if(parent.children.begin(), parent.children.end(), [&](const EngineFileNode& child) {
        // Names must match in case too, and a file named VIDEO_TS does not pass for the folder.
        return child.directory == directory && child.longName == name;
    });
    return found == parent.children.end() ? nullptr : &*found;
}

} // namespace

std::optional<EngineFileNode> VideoTsLayout::Layout(const EngineFileNode& root)
{
    const EngineFileNode* videoTs = FindChild(root, "VIDEO_TS", true);
    if (!videoTs) {
        m_errorCode = EngineVideoDvdError::NoVideoTsFolder;
        return std::nullopt;
    }
    if (!FindChild(*videoTs, "VIDEO_TS.IFO", false)) {
        m_errorCode = EngineVideoDvdError::NoVideoManager;
        return std::nullopt;
    }
    // Clears the code an earlier failed call left.
    m_errorCode = EngineVideoDvdError::None;
    return root;
}
