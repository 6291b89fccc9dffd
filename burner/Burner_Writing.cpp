/*
 * Turns a source folder into a tree of file nodes and has a data disc engine write it to an image
 * file or to the selected drive, and also erases rewritable media. Both write paths make a fresh
 * data disc, set its options and volume fields, lay out the tree with BuildImageLayout and then
 * start the blocking write. The layout comes after the options because DVD-Video overrides some of
 * them. Engine calls that answer false become exceptions carrying the engine's codes, except for a
 * failed format before a burn and the first failure to continue a last track.
 */
#include "burner/Burner.h"

#include "burner/BurnerCallback.h"
#include "burner/BurnerException.h"
#include "burner/MediaProfile.h"
#include "burner/engine/EngineCodes.h"
#include "burner/engine/EngineDataDisc.h"
#include "burner/engine/EngineDevice.h"
#include "burner/engine/EngineFileNode.h"
#include "burner/engine/EngineVideoDvd.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void ThrowSourceNotFound()
{
    throw BurnerException(BurnerException::SourceNotFound, "File not found while processing source folder.");
}

// The codes describe the disc's last failure, so this must run before another call on the same
// disc can replace them.
[[noreturn]] void ThrowDataDiscFailure(const EngineDataDisc& dataDisc)
{
    throw BurnerDataDiscException(dataDisc.SystemError(), dataDisc.ErrorCode(), dataDisc.FailureDetail());
}

using FolderIdentity = std::pair<dev_t, ino_t>;

// The folders from the source folder down to the one being read: a link that leads
// back to one of them would make the tree endless.
void AddFolderEntries(EngineFileNode& parent, const std::string& folder, std::set<FolderIdentity>& ancestors)
{
    struct stat folderStatus { };
    // stat follows links, so a link to a folder is read as that folder and gets the device and
    // inode of its target.
    if (stat(folder.c_str(), &folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode))
        ThrowSourceNotFound();
    const FolderIdentity identity{folderStatus.st_dev, folderStatus.st_ino};
    // A folder already on the current path means a loop: with /src/a/up linking to /src, the
    // second visit to /src ends the whole walk instead of recursing without end.
    if (!ancestors.insert(identity).second)
        ThrowSourceNotFound();

    std::error_code error;
    std::vector<fs::directory_entry> entries;
    // The error-code overloads end the loop on a failed read rather than throwing a filesystem
    // error; the check after the loop turns it into the burner's own exception.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(*it);
    if (error)
        ThrowSourceNotFound();
    // Directory iteration has no defined order. Sorting by the bytes of the name gives the same
    // tree for the same folder; "B" comes before "a".
    std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        return a.path().filename().native() < b.path().filename().native();
    });

    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().native();
        const std::string path = folder + "/" + name;
        EngineFileNode node;
        node.longName = name;
        node.creationTime = entry.last_write_time(error);
        // This follows links too. An entry that cannot be examined, such as a dangling link,
        // counts as a file and stays in the tree.
        if (entry.is_directory(error)) {
            node.directory = true;
            node.filePath = name;
            AddFolderEntries(node, path, ancestors);
        } else {
            node.filePath = path;
        }
        parent.children.push_back(std::move(node));
    }
    // Only the current path is guarded, so the same folder may appear twice through sibling links
    // without being taken for a loop.
    ancestors.erase(identity);
}

// Whole names compared, so "/a/bc" is not within "/a/b".
bool IsWithin(const fs::path& path, const fs::path& folder)
{
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

// Files reached through links lie outside the folder itself.
bool HoldsFile(const EngineFileNode& directory, const fs::path& file)
{
    // Searches depth first. File paths are resolved before the comparison, so file must already be
    // resolved as well, or a match through a link would be missed.
    for (const EngineFileNode& node : directory.children) {
        std::error_code error;
        if (node.directory ? HoldsFile(node, file) : fs::weakly_canonical(node.filePath, error) == file)
            return true;
    }
    return false;
}

// An image written into the folder it is made of would replace a file of its own source,
// or sit in that folder for the next image. Refused before anything is written.
void RefuseImageInsideSource(const std::string& imagePath, const std::string& sourceFolder)
{
    std::error_code imageError;
    std::error_code sourceError;
    const fs::path image = fs::weakly_canonical(imagePath, imageError);
    const fs::path source = fs::canonical(sourceFolder, sourceError);
    // A folder that cannot be resolved fails its layout; an image path, its write.
    if (imageError || sourceError)
        return;
    EngineFileNode root;
    Burner::ProcessInputTree(root, sourceFolder);
    // The two tests cover different cases: with source /src, the path test refuses /src/new.iso
    // although it does not exist yet, while the tree test refuses /data/old.iso when a link inside
    // /src leads to it.
    if (IsWithin(image, source) || HoldsFile(root, image))
        throw BurnerException(BurnerException::ImageInsideSource,
                              "The image file cannot be saved in the folder it is made from.");
}

} // namespace

void Burner::ProcessInputTree(EngineFileNode& parent, const std::string& folder)
{
    std::set<FolderIdentity> ancestors;
    AddFolderEntries(parent, folder, ancestors);
}

// Call this after the image type and close option are set: for DVD-Video it replaces both, so a
// type of 2 becomes 6 (Joliet and UDF) and the disc is closed whatever the settings say.
void Burner::BuildImageLayout(EngineDataDisc& dataDisc, bool dvdVideo, const std::string& folder)
{
    if (dvdVideo) {
        dataDisc.SetImageType(EngineImageType::JolietAndUdf);
        dataDisc.SetDvdVideo(true);
        dataDisc.SetCloseDisc(true);
    }
    EngineFileNode root;
    root.directory = true;
    root.filePath = root.longName = "/";
    ProcessInputTree(root, folder);

    if (dvdVideo) {
        const std::unique_ptr<EngineVideoDvd> videoDvd = m_factories.createVideoDvd();
        // The DVD-Video step returns a tree of its own, and that one goes to the data disc in
        // place of the folder's tree.
        const std::optional<EngineFileNode> layout = videoDvd->Layout(root);
        if (!layout)
            throw BurnerVideoDVDException(videoDvd->ErrorCode());
        if (!dataDisc.SetImageLayout(*layout))
            ThrowDataDiscFailure(dataDisc);
        return;
    }
    if (!dataDisc.SetImageLayout(root))
        ThrowDataDiscFailure(dataDisc);
}

void Burner::SetVolumeProperties(EngineDataDisc& dataDisc, const std::string& volumeLabel)
{
    EngineVolumeFields fields;
    fields.volumeLabel = volumeLabel;
    fields.systemId = "WINDOWS";
    fields.volumeSetId = "SET";
    fields.publisherId = "PUBLISHER";
    fields.preparerId = "PREPARER";
    fields.applicationId = "DVDBURNER";
    fields.copyrightFile = "COPYRIGHT.TXT";
    fields.abstractFile = "ABSTRACT.TXT";
    fields.bibliographicFile = "BIBLIO.TXT";
    dataDisc.SetVolumeFields(fields);
}

void Burner::CreateImage(const ImageSettings& settings)
{
    // Runs before the data disc exists. It walks the source once for the check, and the layout
    // below walks it again.
    RefuseImageInsideSource(settings.imagePath, settings.sourceFolder);
    const std::unique_ptr<EngineDataDisc> dataDisc = m_factories.createDataDisc();
    SetVolumeProperties(*dataDisc, settings.volumeLabel);
    dataDisc->SetImageType(settings.imageType);
    dataDisc->SetCallback(this);
    BuildImageLayout(*dataDisc, settings.dvdVideo, settings.sourceFolder);
    if (!dataDisc->WriteToImageFile(settings.imagePath))
        ThrowDataDiscFailure(*dataDisc);
}

void Burner::Burn(const BurnSettings& settings)
{
    EngineDevice& device = selectedDevice();
    const std::unique_ptr<EngineDataDisc> dataDisc = m_factories.createDataDisc();
    // Any format a DVD+RW needs ends here, before the session start address is read from the
    // device below.
    PrepareDevice(device);
    device.SetWriteSpeed(settings.writeSpeed);

    dataDisc->SetCallback(this);
    dataDisc->SetDevice(&device);
    dataDisc->SetSimulate(settings.simulate);
    dataDisc->SetWriteMethod(settings.writeMethod);
    dataDisc->SetCloseDisc(settings.closeDisc);
    dataDisc->SetSessionStartAddress(device.NewSessionStartAddress());
    if (settings.loadLastTrack) {
        const int32_t track = LoadLastTrackLayout(device);
        if (track > 0)
            dataDisc->SetLayoutLoadTrack(track);
    }
    dataDisc->SetImageType(settings.imageType);
    SetVolumeProperties(*dataDisc, settings.volumeLabel);
    BuildImageLayout(*dataDisc, settings.dvdVideo, settings.sourceFolder);

    // The engine may fail to continue the last track's layout; then one more try without it.
    bool retried = false;
    while (!dataDisc->WriteToDisc()) {
        // Only the missing last-track layout earns a second try, and only once: a repeat of the
        // same error finds retried set and throws, so the loop cannot run on.
        if (retried || dataDisc->ErrorCode() != EngineDataDiscError::LastTrackLayoutUnavailable)
            ThrowDataDiscFailure(*dataDisc);
        dataDisc->SetLayoutLoadTrack(0);
        retried = true;
    }
    // Reached only when a write succeeded, a simulated one included.
    if (settings.eject)
        device.Eject();
}

void Burner::Erase(const EraseSettings& settings)
{
    EngineDevice& device = selectedDevice();
    if (!MediaProfile::IsErasable(device.MediaProfile()))
        return;
    // A blank query that fails answers "not blank", so the erase then goes ahead even without
    // force.
    if (device.IsBlank() && !settings.force)
        return;
    device.SetCallback(this);
    if (!device.Erase(settings.quick))
        throw BurnerDeviceException(device.SystemError(), device.ErrorCode());
    // The erase changed the medium, so its state is read again for later queries.
    device.Refresh();
}

bool Burner::PrepareDevice(EngineDevice& device)
{
    device.SetCallback(this);
    if (device.MediaProfile() != MediaProfile::DvdPlusRw)
        return true;
    if (m_callback)
        m_callback->OnStatusText("Formatting...");
    // A failed format is left to the write that follows, which fails on its own.
    switch (device.BackgroundFormatStatus()) {
    case EngineBackgroundFormat::NotFormatted:
        device.Format(EngineFormat::Start);
        break;
    case EngineBackgroundFormat::Stopped:
        device.Format(EngineFormat::Restart);
        break;
    default:
        break;
    }
    return true;
}

// Returns the track whose layout a new session should continue; Burn ignores 0 and below.
int32_t Burner::LoadLastTrackLayout(EngineDevice& device)
{
    const int32_t profile = device.MediaProfile();
    if (profile == MediaProfile::DvdPlusRw || profile == MediaProfile::DvdRwRestrictedOverwrite)
        return device.FreeBlocks() != 0 ? 1 : 0;
    const std::optional<EngineDiscInformation> information = device.ReadDiscInformation();
    if (!information)
        return 0;
    const int32_t lastTrack = information->lastTrack & 0xFFFF;
    // An empty or appendable disc counts its open track among the tracks.
    return information->status == 0 || information->status == 1 ? lastTrack - 1 : lastTrack;
}
