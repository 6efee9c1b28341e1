// The property sheet: the four pages on tabs that share the row equally.
// Pages can be taken off and put back (while the host's wireless service
// manages the adapter only Statistics and About are offered).
#pragma once
#include <QTabWidget>

#include <array>
#include <cstdint>

class CPageAbout;
class CPageNetworks;
class CPageSettings;
class CPageStatistics;
class CPropertyPageAdvanced;
class NetworksHost;
class PageHost;

class CTrelvoSheet : public QTabWidget {
public:
    CTrelvoSheet(PageHost& host, NetworksHost& networksHost, QWidget* parent = nullptr);

    // Activates every page once, last to first, and shares the tab row.
    void InitSheet();
    // An adapter notification, passed to every page on the sheet.
    void OnNotification(std::uint32_t code);

    void AddPage(CPropertyPageAdvanced& page);
    void RemovePage(CPropertyPageAdvanced& page);
    bool HasPage(CPropertyPageAdvanced& page) const;
    int PageCount() const { return count(); }
    void SetActivePage(CPropertyPageAdvanced& page);
    CPropertyPageAdvanced* ActivePage() const;
    // (tab control width / page count) - 2 pixels.
    void ShareTabRow();
    int MinimumTabWidth() const;

    CPageSettings& Settings() { return *settings_; }
    CPageNetworks& Networks() { return *networks_; }
    CPageStatistics& Statistics() { return *statistics_; }
    CPageAbout& About() { return *about_; }
    // The four pages in their order, whether on the sheet or not.
    std::array<CPropertyPageAdvanced*, 4> Pages() const;

private:
    void OnPageChanged(int index);

    CPageSettings* settings_;
    CPageNetworks* networks_;
    CPageStatistics* statistics_;
    CPageAbout* about_;
};
