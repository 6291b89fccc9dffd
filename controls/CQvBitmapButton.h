#pragma once

#include "controls/BitmapButtonState.h"
#include "controls/CSkinImage.h"
#include "controls/SkinResourceLibrary.h"
#include "controls/helpers/CBitmapFile.h"

#include <QAbstractButton>

#include <memory>
#include <string>
#include <vector>

class SkinToolTip;

// The push button of every skinned window: drawn from a four-state picture (normal, hover,
// pressed, disabled side by side), with its caption centred over it, a hand cursor, an
// optional tooltip, and signals on press and release. Its picture is either the current
// entry of its image list (taken from the skin resource library by id) or a strip file.
class CQvBitmapButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CQvBitmapButton(QWidget* parent = nullptr);
    ~CQvBitmapButton() override;

    // Loads a .bmp strip; the button keeps its size. Always true: a file that does not
    // load, or is larger than its bound, leaves the button without a strip and a state size
    // of 0 x 0.
    bool LoadBitmapFile(const std::string& path, PictureBound bound);
    // Appends an image of the library to the image list, tagged with its id. The first
    // image of an empty list becomes current and sets the state size. False, adding
    // nothing, when the image does not load.
    bool AddBitmapImage(const SkinResourceLibrary* library, int id);
    bool AddJpegImage(const SkinResourceLibrary* library, int id);
    void ClearImages();

    // Creates the tooltip on first use; a null text does nothing and gives false.
    bool SetTooltipText(const QString& text, bool activate);
    // In check mode the button shows its pressed face while checked and reports only presses.
    void SetCheckMode(bool checkMode);
    void SetChecked(bool checked);

    // The entry of the image list that is drawn; owners add every id before they choose it.
    int currentImageId() const { return m_currentImageId; }
    void setCurrentImageId(int id);

    QSize stateSize() const { return m_stateSize; }
    BitmapButtonState visualState() const;
    SkinToolTip* toolTipWindow() const { return m_toolTip; }

signals:
    // Press (released 0) and release (released 1), outside check mode.
    void UWM_BUTTON_PRESSED(CQvBitmapButton* button, int released);
    // Press in check mode.
    void UWM_CHECKBUTTON_PRESSED(CQvBitmapButton* button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // The picture the button draws (the current image, else the strip); null when none.
    const QImage* stripImage() const;
    // A caption in the colour of the state, centred in rect.
    void paintCaption(QPainter& painter, const QRect& rect, int flags) const;

private:
    bool addImage(const SkinResourceLibrary* library, int id, SkinResourceKind kind);
    void paintPlainFace(QPainter& painter) const;

    struct ImageEntry {
        std::unique_ptr<CSkinImage> image;
        int id = 0;
    };

    std::vector<ImageEntry> m_images;
    int m_currentImageId = 0;
    std::string m_stripPath;
    SkinToolTip* m_toolTip = nullptr;
    bool m_hover = false;
    CBitmapFile m_fileStrip;
    QSize m_stateSize;
    bool m_checkMode = false;
    bool m_checked = false;
    COLORREF m_textColor = kButtonTextColor;
};
