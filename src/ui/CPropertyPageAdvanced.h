// The common base of the four pages: the banner and "Selected Adapter:"
// chooser at the top, the page's own body below them, the "Help" group with
// its rich text at the bottom (shown with the main dialog's help pane), and
// the activation hook that lets the main dialog show the page's buttons. The
// body takes whatever height the sheet leaves, so the help group only has to
// be shown or hidden.
#pragma once
#include <QWidget>

#include <cstdint>
#include <vector>

class CNIC;
class CNICList;
class CStaticBitmap;
class QComboBox;
class QGroupBox;
class QTextBrowser;

// What a page asks of the main dialog.
class PageHost {
public:
    virtual void UpdateButtons(int page) = 0;
    virtual bool IsHelpVisible() const = 0;
    virtual void SelectAdapter(int index) = 0;
    // The adapter the pages show and command (the absent one when there is none).
    virtual CNIC& CurrentAdapter() = 0;
    // The Apply button: enabled while the Settings page has unapplied changes.
    virtual void EnableApply(bool enable) = 0;
    // The status strip shows the selected adapter afresh.
    virtual void RefreshStatus() = 0;

protected:
    ~PageHost() = default;
};

// A page's dialog template: its number, title, help control and help file.
struct PageTemplate {
    int templateId;
    const char* title;
    int helpEditId;
    const char* helpFile;
    int index; // its place in the sheet, 0 to 3
};

class CPropertyPageAdvanced : public QWidget {
public:
    static constexpr int IDC_HELP_GROUP = 1004;
    static constexpr int IDC_BANNER = 1023;
    static constexpr int IDC_ADAPTER_LIST = 1076;
    static constexpr int IDB_PAGE_BANNER = 140;
    static constexpr int HelpHeight = 112;

    CPropertyPageAdvanced(const PageTemplate& pageTemplate, PageHost& host, QWidget* parent = nullptr);

    const PageTemplate& Template() const { return template_; }
    int Index() const { return template_.index; }
    PageHost& Host() const { return host_; }

    // The page became the active one.
    virtual void OnSetActive();
    // An adapter notification code, passed on by the sheet while the page is on it.
    virtual void OnNotification(std::uint32_t /*code*/) {}
    // Lists the present adapters (indexes in the adapter list) by name.
    void FillAdapterList(const std::vector<int>& indexes, CNICList& list);
    // Selects the entry of that adapter index, if listed.
    void SelectAdapterEntry(int index);

    // Shows or hides the help group, its text read when first shown.
    void ShowHelp(bool visible);

    // Where the page's own controls go.
    QWidget& Body() { return *body_; }
    QGroupBox& HelpGroup() { return *helpGroup_; }
    QComboBox& AdapterList() { return *adapterList_; }
    CStaticBitmap& Banner() { return *banner_; }

protected:
    CNIC& CurrentAdapter() { return host_.CurrentAdapter(); }

private:
    void LayOut(QWidget* adapterLabel);
    void LoadHelp();
    void OnAdapterChosen(int entry);

    PageTemplate template_;
    PageHost& host_;
    CStaticBitmap* banner_;
    QComboBox* adapterList_;
    QWidget* body_;
    QGroupBox* helpGroup_;
    QTextBrowser* helpText_;
    bool helpLoaded_ = false;
};
