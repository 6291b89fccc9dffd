/*
 * Keeps the output choices as one flat list with a single selected index, and derives output mode,
 * path and writer from the selected item's kind. The order is fixed: the folder entry, for disc
 * targets the image entry and the writers, then the paths that were offered, picked or typed.
 * While the list holds items the index points at one of them, which the direct indexing relies on.
 * An empty list answers as folder output without path or writer.
 */
#include "mainprogram/target/OutputTargetList.h"

#include "common/TargetDefaults.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

void OutputTargetList::refill(int32_t videoType, const std::string& folderText, const std::string& imageText,
                              const std::vector<std::string>& writerNames, const std::string& offeredFolder)
{
    // Taken by value before setFixedEntries() empties the list and resets the selection; later
    // there would be nothing left to carry.
    const std::optional<Item> carried = carriedItem(IsDiscTarget(videoType));
    m_discTarget = IsDiscTarget(videoType);
    setFixedEntries(folderText, imageText, writerNames);
    if (carried) {
        m_items.push_back(*carried);
        m_selected = static_cast<int>(m_items.size()) - 1;
    } else if (!offeredFolder.empty()) {
        // The selection is 0 here, so an offered path equal to a listed text leaves the folder
        // entry selected.
        addAndSelect(Kind::ChosenFolder, offeredFolder, m_selected, false);
    }
}

std::optional<OutputTargetList::Item> OutputTargetList::carriedItem(bool imagesTaken) const
{
    if (m_items.empty())
        return std::nullopt;
    const Item& item = m_items[m_selected];
    // The user agreed to replace an image for one target; another target asks again.
    if (item.kind == Kind::ChosenImage && imagesTaken)
        return Item{Kind::ChosenImage, item.text};
    // "/films/a.iso" becomes the folder "/films" and remembers the image, so a later switch to a
    // disc target gives "/films/a.iso" back.
    if (item.kind == Kind::ChosenImage)
        return Item{Kind::ChosenFolder, std::filesystem::path(item.text).parent_path().string(), false, item.text};
    if (item.kind == Kind::ChosenFolder && imagesTaken && !item.image.empty())
        return Item{Kind::ChosenImage, item.image};
    if (item.kind == Kind::ChosenFolder)
        return item;
    return std::nullopt;
}

// m_discTarget must be set before. Writers begin at index 2, which writerIndex() counts on, and
// the selection falls back to 0, so a caller that wants to keep it saves it first.
void OutputTargetList::setFixedEntries(const std::string& folderText, const std::string& imageText,
                                       const std::vector<std::string>& writerNames)
{
    m_items = {{Kind::FolderEntry, folderText}};
    if (m_discTarget) {
        m_items.push_back({Kind::ImageEntry, imageText});
        for (const std::string& name : writerNames)
            m_items.push_back({Kind::Writer, name});
    }
    m_selected = 0;
}

void OutputTargetList::retitle(const std::string& folderText, const std::string& imageText,
                               const std::vector<std::string>& writerNames)
{
    const std::vector<Item> before = m_items;
    const int selected = m_selected;
    setFixedEntries(folderText, imageText, writerNames);
    const auto fixedCount = static_cast<int>(m_items.size());
    // Where the next kept path lands. With one writer instead of two, a folder selected at 4 moves
    // to 3, because the fixed entries now fill 0 to 2.
    int chosenIndex = fixedCount;
    for (int index = 0; index < static_cast<int>(before.size()); ++index) {
        const Kind kind = before[index].kind;
        if (kind != Kind::ChosenFolder && kind != Kind::ChosenImage)
            continue;
        if (index == selected)
            m_selected = chosenIndex;
        m_items.push_back(before[index]);
        ++chosenIndex;
    }
    // A fixed entry or a writer keeps its place; a writer that is gone gives the folder entry.
    if (selected < fixedCount && selected < static_cast<int>(before.size())
        && before[selected].kind == m_items[selected].kind)
        m_selected = selected;
}

void OutputTargetList::choose(int index, TargetPathChooser& chooser)
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return;
    const int previous = m_selected;
    const Kind kind = m_items[index].kind;
    // The MPEG targets browse for a folder whatever item was chosen, and so does the
    // selected folder chosen again.
    const bool folderAgain = index == previous && kind == Kind::ChosenFolder;
    if (!m_discTarget || kind == Kind::FolderEntry || folderAgain) {
        const std::optional<std::string> folder = chooser.chooseFolder();
        // The selection held on entry is put back after the dialog, so a cancel leaves it as it
        // was.
        m_selected = previous;
        if (folder)
            addAndSelect(Kind::ChosenFolder, *folder, previous, false);
    } else if (kind == Kind::ImageEntry) {
        const std::optional<std::string> image = chooser.chooseImageFile();
        m_selected = previous;
        // The save dialog asked before it gave an existing file.
        if (image)
            addAndSelect(Kind::ChosenImage, *image, previous, true);
    } else {
        // Left here are a writer, a chosen image, or a chosen folder not yet selected; these need
        // no dialog.
        m_selected = index;
    }
}

void OutputTargetList::addAndSelect(Kind kind, const std::string& path, int previous, bool replaceAgreed)
{
    // Compares whole texts and ignores the kind, so "/films" and "/films/" are two items.
    const auto listed
        = std::find_if(m_items.begin(), m_items.end(), [&](const Item& item) { return item.text == path; });
    if (listed != m_items.end()) {
        m_selected = previous;
        return;
    }
    m_items.push_back({kind, path, replaceAgreed});
    m_selected = static_cast<int>(m_items.size()) - 1;
}

void OutputTargetList::enter(Kind kind, const std::string& path, const std::string& image)
{
    // Unlike in addAndSelect(), a match must also have the same kind, and it is selected itself.
    const auto listed
        = std::find_if(m_items.begin(), m_items.end(), [&](const Item& item) { return item.text == path; });
    if (listed != m_items.end() && listed->kind == kind) {
        // What was typed last says what the folder stands for.
        listed->image = image;
        m_selected = static_cast<int>(listed - m_items.begin());
        return;
    }
    m_items.push_back({kind, path, false, image});
    m_selected = static_cast<int>(m_items.size()) - 1;
}

void OutputTargetList::markCreatedFolder()
{
    if (m_items.empty() || m_items[m_selected].kind != Kind::ChosenFolder)
        return;
    // "/films/new" becomes "/films/new/"; an empty text or one that already ends in '/' is left
    // alone, so a repeated call adds nothing.
    std::string& text = m_items[m_selected].text;
    if (!text.empty() && text.back() != '/')
        text += '/';
}

std::optional<std::string> OutputTargetList::imageToAskAbout() const
{
    if (m_items.empty() || m_items[m_selected].kind != Kind::ChosenImage || m_items[m_selected].replaceAgreed)
        return std::nullopt;
    return m_items[m_selected].text;
}

bool OutputTargetList::ImageThere(const std::string& path)
{
    // The overloads with an error code return false instead of throwing, so a path that cannot be
    // looked at counts as not there.
    std::error_code error;
    return std::filesystem::exists(path, error) && !std::filesystem::is_directory(path, error);
}

void OutputTargetList::setReplaceAgreed(bool agreed)
{
    if (!m_items.empty() && m_items[m_selected].kind == Kind::ChosenImage)
        m_items[m_selected].replaceAgreed = agreed;
}

OutputMode OutputTargetList::outputMode() const
{
    switch (m_items.empty() ? Kind::FolderEntry : m_items[m_selected].kind) {
    case Kind::ImageEntry:
    case Kind::ChosenImage:
        return OutputToImage;
    case Kind::Writer:
        return OutputToDisc;
    default:
        return OutputToFolder;
    }
}

std::optional<std::string> OutputTargetList::selectedPath() const
{
    if (m_items.empty())
        return std::nullopt;
    const Item& item = m_items[m_selected];
    if (item.kind == Kind::ChosenFolder || item.kind == Kind::ChosenImage)
        return item.text;
    return std::nullopt;
}

// With the item at index 2 selected this gives 0, the first writer.
int32_t OutputTargetList::writerIndex() const
{
    if (m_items.empty() || m_items[m_selected].kind != Kind::Writer)
        return -1;
    // The writers follow the two fixed entries.
    return m_selected - 2;
}
