#include "ui/CPropertyPageAdvanced.h"

#include "adapter/CNICList.h"
#include "ui/CStaticBitmap.h"
#include "ui/Resources.h"
#include "ui/RtfReader.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTextBrowser>

namespace {

// The chooser shows the adapter's name without its "[0007] " instance prefix.
constexpr int InstancePrefixLength = 7;

} // namespace

CPropertyPageAdvanced::CPropertyPageAdvanced(const PageTemplate& pageTemplate, PageHost& host, QWidget* parent)
    : QWidget(parent),
      template_(pageTemplate),
      host_(host),
      banner_(new CStaticBitmap(this)),
      adapterList_(new QComboBox(this)),
      helpGroup_(new QGroupBox(QStringLiteral("Help"), this)),
      helpText_(new QTextBrowser(helpGroup_))
{
    setObjectName(QString::fromLatin1(pageTemplate.title));
    resize(Width, ContentHeight + HelpHeight);
    banner_->setGeometry(10, 8, 225, 32);
    banner_->SetBitmapTransparent(IDB_PAGE_BANNER, Qt::white);
    auto* label = new QLabel(QStringLiteral("Selected Adapter:"), this);
    label->setGeometry(318, 12, 112, 24);
    adapterList_->setGeometry(430, 12, 168, 24);
    connect(adapterList_, &QComboBox::activated, this, &CPropertyPageAdvanced::OnAdapterChosen);
    helpGroup_->setGeometry(8, ContentHeight - 8, Width - 16, HelpHeight);
    helpText_->setGeometry(8, 20, Width - 32, HelpHeight - 28);
    LoadHelp();
    helpGroup_->setVisible(host.IsHelpVisible());
}

void CPropertyPageAdvanced::LoadHelp()
{
    RtfReader::Read(resources::HelpFile(QString::fromLatin1(template_.helpFile)), *helpText_->document());
    helpText_->moveCursor(QTextCursor::Start);
}

void CPropertyPageAdvanced::OnSetActive() { host_.UpdateButtons(template_.index); }

void CPropertyPageAdvanced::FillAdapterList(const std::vector<int>& indexes, CNICList& list)
{
    adapterList_->clear();
    for (const int index : indexes) {
        std::string name;
        if (CNIC* adapter = list.AdapterAt(index))
            CNICList::DisplayName(*adapter, true, name);
        adapterList_->addItem(QString::fromStdString(name).mid(InstancePrefixLength), index);
    }
}

void CPropertyPageAdvanced::SelectAdapterEntry(int index) { adapterList_->setCurrentIndex(adapterList_->findData(index)); }

void CPropertyPageAdvanced::OnAdapterChosen(int entry)
{
    const QVariant index = adapterList_->itemData(entry);
    if (index.isValid())
        host_.SelectAdapter(index.toInt());
}
