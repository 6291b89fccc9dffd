#pragma once

#include "settings/PropertyRow.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <vector>

// The framed grid of settings rows of the options and advanced settings dialogs: each row
// a label cell and an editor (an edit, a combo box, or a check cell with a Yes or No word
// beside it). A press on a row or its editor makes it the current, highlighted row. The
// list paints the cells and the combo boxes' choices; the dialog draws the line above it.
class CPropertyList : public QWidget {
    Q_OBJECT
public:
    explicit CPropertyList(QWidget* parent);
    ~CPropertyList() override;

    // The words beside ticked and unticked check cells; "Yes" and "No" until set.
    void SetCheckWords(const QString& yesText, const QString& noText);
    // Taken by rows added afterwards; ignored unless greater than 0.
    void SetLabelWidth(int width);
    // The drop-down arrow drawn on editable combo rows.
    void SetArrowImage(const QImage& arrow);

    // Appends a row; its editor is made by CreateEditors.
    void AddRow(const QString& label, const QString& value, PropertyRow::Kind kind, bool comboEditable, bool ticked);
    // Makes the editor of every row, in row order, named by its id: 768 + row for an edit,
    // 1024 + row for a combo box, 1280 + row for a check cell.
    void CreateEditors();

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    // Null outside the rows.
    const PropertyRow* row(int index) const;
    void SetRowDisabled(int index, bool disabled);
    int currentRow() const { return m_currentRow; }

    static constexpr int kEditIdBase = 768;
    static constexpr int kComboIdBase = 1024;
    static constexpr int kCheckIdBase = 1280;

signals:
    void UWM_HANDBUTTON_CLICKED(CHandCursorButton* check);
    void UWM_COMBO_CLOSEUP(CSettingsComboBox* combo);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeEditors();
    void makeCurrent(int index);
    void paintRow(QPainter& painter, const PropertyRow& row) const;

    std::vector<std::unique_ptr<PropertyRow>> m_rows;
    QString m_yesText = QStringLiteral("Yes");
    QString m_noText = QStringLiteral("No");
    int m_labelWidth = 100;
    int m_currentRow = -1;
    QImage m_arrowImage;
};
