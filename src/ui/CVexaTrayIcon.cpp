/*
 * Wraps a QSystemTrayIcon that is made on the first Create and kept for the object's life.
 * Activations are turned into mouse-message numbers and passed to the owner's callback. Picture
 * id, tooltip and menu are stored in members, so values set before Create are applied once the
 * icon exists. Show adds or hides the icon only when the requested visibility changes, and hiding
 * never deletes the icon.
 */
#include "ui/CVexaTrayIcon.h"

#include "ui/Resources.h"

#include <QSystemTrayIcon>

#include <cstdio>

namespace {

// Any other activation reason gives 0.
int MouseMessage(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Context:
        return CVexaTrayIcon::WM_CONTEXTMENU;
    case QSystemTrayIcon::DoubleClick:
        return CVexaTrayIcon::WM_LBUTTONDBLCLK;
    case QSystemTrayIcon::Trigger:
        return CVexaTrayIcon::WM_LBUTTONUP;
    case QSystemTrayIcon::MiddleClick:
        return CVexaTrayIcon::WM_MBUTTONUP;
    default:
        return 0;
    }
}

void ReportMissingTrayOnce()
{
    // Function-local flag: the missing-tray note goes to stderr at most once per process, however
    // often the icon is added.
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    std::fputs("RX40: this desktop has no notification area yet; start RX40 again to open its window.\n", stderr);
}

} // namespace

CVexaTrayIcon::CVexaTrayIcon() = default;

CVexaTrayIcon::~CVexaTrayIcon() { DeleteIcon(); }

bool CVexaTrayIcon::IsTrayAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool CVexaTrayIcon::Create(QWidget* owner, Callback callback)
{
    if (!owner)
        return false;
    owner_ = owner;
    callback_ = std::move(callback);
    // A second Create reuses the icon and its connection and replaces only the owner and callback.
    // The lambda reads callback_ at each activation, so the newer callback is the one called.
    if (!icon_) {
        icon_ = new QSystemTrayIcon(this);
        icon_->setContextMenu(menu_);
        connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (callback_)
                callback_(MouseMessage(reason));
        });
    }
    AddIcon();
    return true;
}

// Shown even without a notification area: Qt adds the icon to one that appears later.
void CVexaTrayIcon::AddIcon()
{
    if (!owner_)
        return;
    if (!IsTrayAvailable())
        ReportMissingTrayOnce();
    // An id of 0, the start, means no picture was chosen, and the main frame icon is used.
    icon_->setIcon(resources::Icon(iconId_ ? iconId_ : IDR_MAINFRAME));
    icon_->setToolTip(tooltip_);
    icon_->show();
}

void CVexaTrayIcon::DeleteIcon()
{
    // Only hides the icon. The QSystemTrayIcon stays, owned by this object as its Qt parent.
    if (icon_)
        icon_->hide();
}

void CVexaTrayIcon::Show(bool visible)
{
    // visible_ starts true, so a first Show(true) does nothing; Create has already added the icon.
    if (visible == visible_)
        return;
    visible_ = visible;
    if (visible)
        AddIcon();
    else
        DeleteIcon();
}

// Returns true in every case, including when the icon does not exist yet and the id is only
// stored.
bool CVexaTrayIcon::SetIconById(int id)
{
    if (id == iconId_)
        return true;
    iconId_ = id;
    if (icon_)
        icon_->setIcon(resources::Icon(id));
    return true;
}

bool CVexaTrayIcon::SetTooltip(const QString& text)
{
    tooltip_ = text;
    if (icon_)
        icon_->setToolTip(text);
    return true;
}

void CVexaTrayIcon::SetMenu(QMenu* menu)
{
    menu_ = menu;
    if (icon_)
        icon_->setContextMenu(menu);
}

bool CVexaTrayIcon::IsShownInTray() const { return icon_ && icon_->isVisible(); }
