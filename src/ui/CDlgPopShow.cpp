#include "ui/CDlgPopShow.h"

#include "platform/Clock.h"
#include "ui/CStaticBitmap.h"
#include "ui/Resources.h"

#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

CDlgPopShow::CDlgPopShow(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      mainWindow_(mainWindow)
{
    setWindowTitle(QStringLiteral("Validate Settings..."));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(Width, Height);
    // The picture carries the text and covers the whole window.
    auto* picture = new CStaticBitmap(this);
    picture->SetBitmap(IDB_VALIDATE_SETTINGS);
    picture->setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture);
}

// A splash destroyed in the middle of its reveal leaves the main window usable.
CDlgPopShow::~CDlgPopShow()
{
    Clock::Current().KillTimers(this);
    if (revealing_ && mainWindow_ != nullptr)
        mainWindow_->setEnabled(true);
}

void CDlgPopShow::SetFocusTarget(std::function<QWidget*()> target) { focusTarget_ = std::move(target); }

// Shows the centre of the picture first and widens it by 5 pixels left and
// right and 1 pixel up and down per tick until the whole picture shows.
void CDlgPopShow::ShowSplash()
{
    if (revealing_)
        return;
    if (const QScreen* screen = this->screen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
    const int w = width();
    const int h = height();
    steps_ = std::min(h / 2, w / 10);
    ticks_ = 0;
    const int halfWidth = (w - 2 * WidenX * steps_) / 2;
    const int halfHeight = (h - 2 * WidenY * steps_) / 2;
    const QPoint centre(w / 2, h / 2);
    next_ = QRect(QPoint(centre.x() - halfWidth, centre.y() - halfHeight), QSize(2 * halfWidth, 2 * halfHeight));
    revealing_ = true;
    ApplyAndWiden();
    show();
    raise();
    if (mainWindow_ != nullptr)
        mainWindow_->setEnabled(false);
    Clock::Current().SetTimer(this, RevealTimerId, RevealPeriodMs, [this] { Tick(); });
}

void CDlgPopShow::ApplyAndWiden()
{
    applied_ = next_;
    setMask(QRegion(applied_));
    next_.adjust(-WidenX, -WidenY, WidenX, WidenY);
}

void CDlgPopShow::Tick()
{
    if (!revealing_ || holding_)
        return;
    if (ticks_ < steps_) {
        ApplyAndWiden();
        ++ticks_;
        return;
    }
    Clock::Current().KillTimer(this, RevealTimerId);
    holding_ = true;
    Clock::Current().SetTimer(this, HoldTimerId, HoldMs, [this] { FinishHold(); }, Clock::Repeat::OneShot);
}

// After the wait: the main window is usable again, the focus goes where the
// owner says (the main window when it names nothing), and the splash hides.
void CDlgPopShow::FinishHold()
{
    if (!holding_)
        return;
    Clock::Current().KillTimer(this, HoldTimerId);
    holding_ = false;
    revealing_ = false;
    if (mainWindow_ != nullptr)
        mainWindow_->setEnabled(true);
    hide();
    clearMask();
    QWidget* target = focusTarget_ ? focusTarget_() : nullptr;
    if (target == nullptr)
        target = mainWindow_;
    if (target != nullptr) {
        target->activateWindow();
        target->setFocus(Qt::OtherFocusReason);
    }
}
