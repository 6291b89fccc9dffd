#pragma once

#include "mainprogram/target/OutputMode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Where the window asks the user for a folder or an image file; the tests answer.
class TargetPathChooser {
public:
    virtual ~TargetPathChooser() = default;
    // Nullopt when the user cancelled.
    virtual std::optional<std::string> chooseFolder() = 0;
    virtual std::optional<std::string> chooseImageFile() = 0;
};

// The items of the target list and what each means: for the DVD and AVI targets the
// folder entry, the image entry and one entry per writer, then the offered folder and the
// folders and image files the user chose; for the MPEG targets the folder entry, the
// offered folder and the chosen folders. The output mode always follows the selected item.
class OutputTargetList {
public:
    enum class Kind { FolderEntry, ImageEntry, Writer, ChosenFolder, ChosenImage };
    struct Item {
        Kind kind = Kind::FolderEntry;
        std::string text;
        // An image file the user agreed to replace: the save dialog asked, or Start did.
        bool replaceAgreed = false;
        // The image file a folder stands for: typed, or selected before, where the target
        // makes no images; a target that makes them takes the image again.
        std::string image;
    };

    // Empties the list for the target: the fixed entries with these texts, the writers
    // (DVD and AVI targets only), and the selected folder or image file, selected, so that
    // the output stays where the user pointed. An image file becomes its folder where images
    // are no target, and comes back where they are. Without one, the offered folder is
    // selected, so that Start has a target at once; without either, the first item.
    void refill(int32_t videoType, const std::string& folderText, const std::string& imageText,
                const std::vector<std::string>& writerNames, const std::string& offeredFolder);

    // New texts of the fixed entries and the writers, as after a language change: the
    // folders and image files the user chose stay after them, and the item that was
    // selected stays selected, so the output mode and the writer stay the same.
    void retitle(const std::string& folderText, const std::string& imageText,
                 const std::vector<std::string>& writerNames);

    // A confirmed choice of the item at index: a folder or image entry asks the chooser,
    // and a new path becomes a new selected item; a cancel or a path already listed
    // selects the item that was selected before. The selected folder chosen again asks
    // for another folder.
    void choose(int index, TargetPathChooser& chooser);
    // A folder or image file the user typed: the item listed with that text, or a new one.
    // image: the image file a typed folder stands for, where images are no target.
    void enter(Kind kind, const std::string& path, const std::string& image = {});

    // Start made the selected folder, which was missing: the item names it from now on
    // with a trailing '/'.
    void markCreatedFolder();

    // The selected image file when the user has not agreed to replace it since it was chosen
    // or since the last run started with it: Start asks when it is there.
    std::optional<std::string> imageToAskAbout() const;
    // Whether such an image is there to be replaced: anything but a folder at its path. Looks
    // at its disk, so never on the window's thread.
    static bool ImageThere(const std::string& path);
    // The user's answer for the selected image file; a run that starts with it takes the
    // agreement, so the next Start asks again.
    void setReplaceAgreed(bool agreed);

    const std::vector<Item>& items() const { return m_items; }
    int selected() const { return m_selected; }
    OutputMode outputMode() const;
    // The selected folder or image file; nullopt for a fixed entry or a writer.
    std::optional<std::string> selectedPath() const;
    // The selected writer's position among the writers; -1 when no writer is selected.
    int32_t writerIndex() const;

private:
    // The selected folder or image file as a list for a target with or without images takes it.
    std::optional<Item> carriedItem(bool imagesTaken) const;
    void setFixedEntries(const std::string& folderText, const std::string& imageText,
                         const std::vector<std::string>& writerNames);
    void addAndSelect(Kind kind, const std::string& path, int previous, bool replaceAgreed);

    bool m_discTarget = false;
    std::vector<Item> m_items;
    int m_selected = 0;
};
