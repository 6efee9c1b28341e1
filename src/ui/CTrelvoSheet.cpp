/*
 * A tab widget that creates four pages as its children and gives them their tabs in a fixed order.
 * A custom tab bar widens every tab to at least one shared minimum, so the tabs can fill the row.
 * Pages can be removed and added back, and each page's OnSetActive runs whenever it becomes
 * current. Notifications reach only the pages that are on the sheet at the time.
 */
#include "ui/CTrelvoSheet.h"

#include "ui/CPageAbout.h"
#include "ui/CPageNetworks.h"
#include "ui/CPageSettings.h"
#include "ui/CPageStatistics.h"

#include <QTabBar>

#include <algorithm>

namespace {

// Tabs at least a given width, so that they can share the row.
class SharedTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;
    void SetMinimumTabWidth(int width)
    {
        minimum_ = width;
        // The bar lays its tabs out again when one of its settings is set,
        // not when a size hint changes: setting one again makes it do so.
        setElideMode(elideMode());
    }
    int MinimumTabWidth() const { return minimum_; }

protected:
    QSize tabSizeHint(int index) const override
    {
        const QSize hint = QTabBar::tabSizeHint(index);
        // Suppose a tab's text needs 60 pixels and the minimum is 98. The tab then gets max(60,
        // 98) = 98 and keeps its own height.
        return {std::max(hint.width(), minimum_), hint.height()};
    }

private:
    int minimum_ = 0;
};

} // namespace

CTrelvoSheet::CTrelvoSheet(PageHost& host, NetworksHost& networksHost, QWidget* parent)
    : QTabWidget(parent),
      settings_(new CPageSettings(host, this)),
      networks_(new CPageNetworks(host, networksHost, this)),
      statistics_(new CPageStatistics(host, this)),
      about_(new CPageAbout(host, this))
{
    setTabBar(new SharedTabBar(this));
    for (CPropertyPageAdvanced* page : Pages())
        AddPage(*page);
    connect(this, &QTabWidget::currentChanged, this, &CTrelvoSheet::OnPageChanged);
}

std::array<CPropertyPageAdvanced*, 4> CTrelvoSheet::Pages() const { return {settings_, networks_, statistics_, about_}; }

void CTrelvoSheet::InitSheet()
{
    // Index 0 is current after the constructor. Stepping 3, 2, 1, 0 changes the current page four
    // times, so every page gets OnSetActive once, and the first page ends up current.
    for (int index = count() - 1; index >= 0; --index)
        setCurrentIndex(index);
    ShareTabRow();
}

void CTrelvoSheet::OnNotification(std::uint32_t code)
{
    for (int index = 0; index < count(); ++index)
        static_cast<CPropertyPageAdvanced*>(widget(index))->OnNotification(code);
}

void CTrelvoSheet::AddPage(CPropertyPageAdvanced& page) { addTab(&page, QString::fromLatin1(page.Template().title)); }

void CTrelvoSheet::RemovePage(CPropertyPageAdvanced& page)
{
    const int index = indexOf(&page);
    if (index >= 0)
        removeTab(index);
}

bool CTrelvoSheet::HasPage(CPropertyPageAdvanced& page) const { return indexOf(&page) >= 0; }

void CTrelvoSheet::SetActivePage(CPropertyPageAdvanced& page) { setCurrentWidget(&page); }

CPropertyPageAdvanced* CTrelvoSheet::ActivePage() const { return static_cast<CPropertyPageAdvanced*>(currentWidget()); }

void CTrelvoSheet::ShareTabRow()
{
    if (count() > 0)
        static_cast<SharedTabBar*>(tabBar())->SetMinimumTabWidth(width() / count() - 2);
}

int CTrelvoSheet::MinimumTabWidth() const { return static_cast<SharedTabBar*>(tabBar())->MinimumTabWidth(); }

void CTrelvoSheet::OnPageChanged(int index)
{
    // widget() gives null for an index of -1, which is reported once the last tab is removed. In
    // that case no page is activated.
    if (auto* page = static_cast<CPropertyPageAdvanced*>(widget(index)))
        page->OnSetActive();
}
