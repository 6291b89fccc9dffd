#pragma once

#include "designer/canvas/CanvasModel.h"

#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QLineEdit;
struct MenuTemplateState;

// The editor's 720 x 480 page canvas: it shows the page of its mode composed as the disc
// shows it, and over it, from its model, the hatched frame of the single selection, a
// hatched frame per selection entry and the dotted selection band. The composed page is
// kept until the page changes. While a canvas lives, double clicks are 300 ms apart.
class CMenuPageCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDoubleClickIntervalMs = 300;

    CMenuPageCanvas(std::string hostFolder, const MenuTemplateState* templateState, QWidget* parent = nullptr);
    ~CMenuPageCanvas() override;

    CanvasModel& model() { return m_model; }

    // The page changed: it is composed again at the next paint.
    void RedrawPage();
    // The editor's 13 align and size buttons in id order and its opacity display.
    void AttachAlignTools(std::vector<QWidget*> tools, QLineEdit* opacityDisplay);
    // Enables the tools the selection allows and shows the selected item's opacity.
    void UpdateAlignTools();
    // The selection steps of the end of editing, before a preview, a save or closing.
    void EndEditing();
    // Every page bitmap; 0 when one could not be written.
    int SaveAllPageBitmaps();

signals:
    // A page became current by being added or built; kind 1 title page, 2 chapter page.
    void UWM_CANVAS_PAGE_CHANGED(MenuPage* page, std::int32_t kind);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CanvasModel m_model;
    QPixmap m_page;
    bool m_pageComposed = false;
    int m_savedDoubleClickIntervalMs;
    std::vector<QWidget*> m_alignTools;
    QLineEdit* m_opacityDisplay = nullptr;
};
