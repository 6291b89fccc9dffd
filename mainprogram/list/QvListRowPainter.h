#pragma once

#include "controls/CSkinImage.h"
#include "controls/PictureCache.h"

#include <QBrush>
#include <QFont>
#include <QString>

#include <string>
#include <vector>

class QPainter;
class SkinResourceLibrary;
struct SourceItem;

// The source list's texts from the main window's "list" element of the language file.
struct QvListTexts {
    QString video;
    QString audio;
    QString ready;
    QString complete;
    QString duration;
    QString stillimagesgroup;
    QString failed;
    QString stopped;
};

// How one row is drawn besides its item.
struct QvListRowState {
    int index = 0; // the row's number is index + 1
    bool selected = false;
    bool focused = false; // the list has the focus
    bool briefView = false;
    bool playMarkPressed = false;
};

// Paints the source list's rows in the brief and the detail view from the skin's row
// brushes and marks; the list box hands it a painter at the row's origin. Thumbnails are
// decoded beside the window's thread, once at the largest size a row draws them: until one
// has come its place shows the row's fill, and thumbnails() says when it has.
class QvListRowPainter {
public:
    QvListRowPainter();

    // The files whose pictures a detail row shows: the title's thumbnail, then the thumbnails
    // of a slideshow's second to sixth images.
    static std::vector<std::string> ThumbnailPaths(const SourceItem& item);
    PictureCache& thumbnails() { return m_thumbnails; }

    // The row brushes 201 to 205 and the marks 207, 206 and 208; a missing picture leaves
    // its part undrawn.
    void SetSkin(const SkinResourceLibrary* library);
    void SetTexts(QvListTexts texts) { m_texts = std::move(texts); }

    void paintRow(QPainter& painter, const SourceItem& item, const QvListRowState& state, int rowWidth, int rowHeight);
    // Below the last row: the list's frame colour with the row fill from 3 pixels above
    // the last row's bottom.
    void paintBackground(QPainter& painter, int width, int height, int rowsBottom) const;

private:
    void paintDetail(QPainter& painter, const SourceItem& item, const QvListRowState& state, int width,
                     const QColor& textColor);
    void paintBrief(QPainter& painter, const SourceItem& item, const QvListRowState& state, int width);
    void paintFrames(QPainter& painter, const QvListRowState& state, int width, int height, int textLeft,
                     const QColor& textColor) const;
    void paintPlayMark(QPainter& painter, const SourceItem& item, int x, int y, bool pressed) const;
    void paintProgress(QPainter& painter, const SourceItem& item, const QvListRowState& state, int width) const;
    // The used range "[ start  end ]" and after it the state text.
    void paintRangeAndState(QPainter& painter, const SourceItem& item, int x, int stateX, int y) const;
    void paintStateText(QPainter& painter, const SourceItem& item, int x, int y) const;
    QString nameLine(const SourceItem& item, int maxWidth) const;
    // The file's picture, or the program's "skin/default_small.bmp" when it has none, over
    // `place` once it has been decoded at `decoded`.
    void drawThumbnail(QPainter& painter, const std::string& path, QSize decoded, const QRect& place);

    QBrush m_brushes[5]; // bitmaps 201 to 205
    CSkinImage m_playImage; // 207
    CSkinImage m_cropMark; // 206
    CSkinImage m_subtitleMark; // 208
    QvListTexts m_texts;
    QFont m_nameFont; // Arial 15
    QFont m_numberFont; // Batang 12
    QFont m_lineFont; // Arial 14
    PictureCache m_thumbnails;
};
