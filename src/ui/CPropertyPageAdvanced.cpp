/*
 * Gives every page a header, a body and a help area. The header has the banner and an adapter
 * chooser, the body has a stretch factor of 1 to take the spare height, and the help group below
 * it has a fixed height. The help text is loaded from its file only the first time the group is
 * shown, and helpLoaded_ prevents a second read. The chooser stores each adapter's index as item
 * data. A user's choice is passed to the host by that index, and the page's index in the sheet is
 * passed on activation. Both go through PageHost, which the page holds by reference.
 */
#include "ui/CPropertyPageAdvanced.h"

#include "adapter/CNICList.h"
#include "ui/CStaticBitmap.h"
#include "ui/Resources.h"
#include "ui/RtfReader.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// The chooser shows the adapter's name without its "[0007] " instance prefix.
constexpr int InstancePrefixLength = 7;
constexpr QSize BannerSize(225, 32);
constexpr int AdapterListWidth = 168;
constexpr QMargins HeaderMargins(10, 8, 12, 8);
constexpr int Margin = 8;

} // namespace

CPropertyPageAdvanced::CPropertyPageAdvanced(const PageTemplate& pageTemplate, PageHost& host, QWidget* parent)
    : QWidget(parent),
      template_(pageTemplate),
      host_(host),
      banner_(new CStaticBitmap(this)),
      adapterList_(new QComboBox(this)),
      body_(new QWidget(this)),
      helpGroup_(new QGroupBox(QStringLiteral("Help"), this)),
      helpText_(new QTextBrowser(helpGroup_))
{
    // The object name is the template's title, for example "Statistics" for that page.
    setObjectName(QString::fromLatin1(pageTemplate.title));
    banner_->SetBitmapTransparent(IDB_PAGE_BANNER, Qt::white);
    connect(adapterList_, &QComboBox::activated, this, &CPropertyPageAdvanced::OnAdapterChosen);
    LayOut(new QLabel(QStringLiteral("Selected Adapter:"), this));
    // This runs after the layout, so a help group shown at start already sits in its place.
    ShowHelp(host.IsHelpVisible());
}

// The help text is read the first time it can be seen: reading the four
// pages' texts at start-up would cost more than building the rest of the window.
void CPropertyPageAdvanced::ShowHelp(bool visible)
{
    if (visible && !helpLoaded_) {
        LoadHelp();
        helpLoaded_ = true;
    }
    helpGroup_->setVisible(visible);
}

// Top to bottom: banner and chooser, the body, the help group (fixed height).
void CPropertyPageAdvanced::LayOut(QWidget* adapterLabel)
{
    // The banner keeps a fixed size; the stretch after it pushes the label and the chooser to the
    // right edge.
    banner_->setFixedSize(BannerSize);
    adapterList_->setFixedWidth(AdapterListWidth);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(HeaderMargins);
    header->setSpacing(Margin);
    header->addWidget(banner_);
    header->addStretch();
    header->addWidget(adapterLabel);
    header->addWidget(adapterList_);
    helpGroup_->setFixedHeight(HelpHeight);
    (new QVBoxLayout(helpGroup_))->addWidget(helpText_);
    auto* helpArea = new QVBoxLayout;
    helpArea->setContentsMargins(Margin, 0, Margin, 0);
    helpArea->addWidget(helpGroup_);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, Margin);
    frame->setSpacing(0);
    frame->addLayout(header);
    frame->addWidget(body_, 1);
    frame->addLayout(helpArea);
}

void CPropertyPageAdvanced::LoadHelp()
{
    RtfReader::Read(resources::HelpFile(QString::fromLatin1(template_.helpFile)), *helpText_->document());
    // The cursor is moved to the start so the text is shown from the top rather than wherever
    // reading left it.
    helpText_->moveCursor(QTextCursor::Start);
}

void CPropertyPageAdvanced::OnSetActive() { host_.UpdateButtons(template_.index); }

void CPropertyPageAdvanced::FillAdapterList(const std::vector<int>& indexes, CNICList& list)
{
    // The list is rebuilt from nothing, so indexes from an earlier fill cannot remain.
    adapterList_->clear();
    for (const int index : indexes) {
        std::string name;
        if (CNIC* adapter = list.AdapterAt(index))
            CNICList::DisplayName(*adapter, true, name);
        // The adapter index is kept as item data. When AdapterAt finds no adapter, the entry is
        // still added, with an empty caption.
        adapterList_->addItem(QString::fromStdString(name).mid(InstancePrefixLength), index);
    }
}

// findData gives -1 for an unlisted index, and setCurrentIndex(-1) leaves no entry selected.
void CPropertyPageAdvanced::SelectAdapterEntry(int index) { adapterList_->setCurrentIndex(adapterList_->findData(index)); }

// activated is emitted only for the user's choice, not for setCurrentIndex, so SelectAdapterEntry
// never calls the host back.
void CPropertyPageAdvanced::OnAdapterChosen(int entry)
{
    const QVariant index = adapterList_->itemData(entry);
    if (index.isValid())
        host_.SelectAdapter(index.toInt());
}
