#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class CQvBitmapButton;
class CSourceListFrame;

// The picture list of the button dialogs with its Add and Remove buttons below it: the
// pictures of the stock folders, pictures of the user's copied into the stock folder
// under names of their own, and removal that deletes a file only when the rule allows.
class CButtonImagePicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 180;
    static constexpr int kRowHeight = 35;

    // Deletes a removed row's picture file when no other button shows it.
    using RemoveFile = std::function<void(const std::string& path)>;

    CButtonImagePicker(std::string hostFolder, int listId, int addId, int removeId, int visibleRows, int buttonGap,
                       QWidget* parent);

    // The rows: the pictures of the folders in order; the row of selectPath (any case)
    // is selected, else the first. The first folder takes added pictures.
    void Fill(const std::vector<std::string>& folders, const std::string& selectPath);
    // The selected row's picture; empty without a selection.
    std::string selectedPath() const;
    // The list and its buttons follow enabled; so does the picker itself.
    void setPickEnabled(bool enabled);
    void setImageFilesLabel(const QString& label) { m_imageFilesLabel = label; }
    void setRemoveFile(RemoveFile removeFile) { m_removeFile = std::move(removeFile); }

    CSourceListFrame* list() const { return m_pList; }

signals:
    // The user picked a row, or a removal left this one selected; empty: no row is left.
    void imageChosen(const std::string& path);

private:
    void OnAddImages();
    void OnRemoveImage();
    void addRow(const std::string& path);

    std::string m_hostFolder;
    std::string m_addFolder;
    QString m_imageFilesLabel;
    RemoveFile m_removeFile;
    CSourceListFrame* m_pList;
    CQvBitmapButton* m_pBtnAdd;
    CQvBitmapButton* m_pBtnRemove;
};
