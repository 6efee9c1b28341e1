/*
 * Builds the modal save-changes prompt in code: a style question icon beside the text, above two
 * centred buttons, with Save as the default. Each button ends exec() with its own id, and reject
 * is overridden so that Escape and the close box both give the discard result.
 */
#include "ui/CDlgValidate.h"

#include "ui/DialogUnits.h"
#include "ui/Resources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const char* const Question = "You made changes to your settings.Do you want\nto save them?";

} // namespace

CDlgValidate::CDlgValidate(QWidget* parent)
    : QDialog(parent),
      save_(new QPushButton(QStringLiteral("&Save"))),
      discard_(new QPushButton(QStringLiteral("Cancel chan&ges")))
{
    setWindowTitle(QString::fromLatin1(SettingsTitle));
    setWindowIcon(resources::Icon(IDR_MAINFRAME));
    auto* icon = new QLabel;
    // The icon comes from the current style, drawn at 32 by 32 pixels.
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    auto* text = new QLabel(QString::fromLatin1(Question));
    auto* message = new QHBoxLayout;
    message->addWidget(icon, 0, Qt::AlignTop);
    // 7 dialog units, converted horizontally here and vertically for the gap above the buttons.
    message->addSpacing(dialogunits::ToPixelsX(7));
    message->addWidget(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(discard_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(message);
    layout->addSpacing(dialogunits::ToPixelsY(7));
    layout->addLayout(buttons);
    // As the default button, Save is the one that Enter triggers.
    save_->setDefault(true);
    // done() with the control id makes exec() return 1 or 2 instead of QDialog's Accepted or
    // Rejected.
    connect(save_, &QPushButton::clicked, this, [this] { done(IDC_SAVE); });
    connect(discard_, &QPushButton::clicked, this, [this] { done(IDC_DISCARD); });
}

// Escape and the close box answer as the discard button does (it is the
// cancel button), so the caller never sees a third result.
void CDlgValidate::reject() { done(IDC_DISCARD); }
