// The source list: its place and pictures from the skin, its sort and view from the
// options, and its labels from the language file.
#include "mainprogram/CMainDlg.h"

#include "controls/CQvBitmapButton.h"
#include "mainprogram/list/CSourceListFrame.h"
#include "mainprogram/list/QvListRows.h"
#include "mainprogram/load/SourceFileLoad.h"

namespace {

// The sort-order button's face for each order.
int SortOrderImageId(int sortOrder)
{
    switch (sortOrder) {
    case SortOrder::Ascending:
        return 177;
    case SortOrder::Descending:
        return 178;
    default:
        return 174;
    }
}

} // namespace

void CMainDlg::PlaceSourceList(const QRect& rect, const SkinResourceLibrary& library)
{
    // The first loaded row shows an empty list.
    if (m_pListSource->GetCount() == 0)
        m_pListSource->hide();
    m_pListSource->setGeometry(rect);
    m_pListSource->SetSkin(&library);
}

void CMainDlg::InitSourceList()
{
    const GeneralOptions& general = options.generalOptions;
    m_pListSource->SetSortMode(general.sortKey, general.sortOrder);
    UpdateSortOrderButton();
    m_pListSource->SetBriefView(general.listView != 0);

    // The preview follows the selected row, and a run converts the rows in list order.
    connect(m_pListSource, &CSourceListFrame::SelChange, this,
            [this](int index) { OnListSelChange(index >= 0 ? m_pListSource->GetItemData(index) : nullptr); });
    connect(m_pListSource, &CSourceListFrame::PlayClicked, this, &CMainDlg::OnPlay);
    if (!m_sourceRows) {
        m_sourceRows = [this] {
            std::vector<const SourceItem*> rows;
            for (int row = 0; row < m_pListSource->GetCount(); ++row)
                rows.push_back(m_pListSource->GetItemData(row));
            return rows;
        };
    }
}

void CMainDlg::UpdateSortOrderButton()
{
    int key = 0;
    int order = 0;
    m_pListSource->GetSortMode(key, order);
    m_pBtnShowListBoxSortingModeMenu->setCurrentImageId(SortOrderImageId(order));
    m_pBtnShowListBoxSortingModeMenu->update();
}

void CMainDlg::SetSourceListTexts()
{
    m_pListSource->SetTexts({texts.value("list/video"), texts.value("list/audio"), texts.value("list/ready"),
                             texts.value("list/complete"), texts.value("list/duration"),
                             texts.value("list/stillimagesgroup"), texts.value("list/failed"),
                             texts.value("list/stopped")});
}

bool CMainDlg::IsSourceListFull() const
{
    return m_pListSource->GetCount() >= kMaxSourceRows;
}
