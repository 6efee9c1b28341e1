// The program's icon in the notification area, with its picture, tooltip and
// menu. Mouse events on it go to the owner as the mouse messages they stand
// for. The icon is made and shown even while the desktop has no notification
// area, which is said once on stderr: Qt adds it when an area appears.
#pragma once
#include <QObject>
#include <QString>

#include <functional>

class QMenu;
class QSystemTrayIcon;
class QWidget;

class CVexaTrayIcon : public QObject {
public:
    static constexpr int WM_CONTEXTMENU = 0x007B;
    static constexpr int WM_LBUTTONUP = 0x0202;
    static constexpr int WM_LBUTTONDBLCLK = 0x0203;
    static constexpr int WM_MBUTTONUP = 0x0208;
    using Callback = std::function<void(int mouseMessage)>;

    CVexaTrayIcon();
    ~CVexaTrayIcon() override;

    // False, adding nothing, without an owner.
    bool Create(QWidget* owner, Callback callback);
    void Show(bool visible);
    bool SetIconById(int id);
    bool SetTooltip(const QString& text);
    void SetMenu(QMenu* menu);

    bool IsCreated() const { return owner_ != nullptr; }
    bool IsVisible() const { return visible_; }
    // Whether the icon is in a notification area now.
    bool IsShownInTray() const;
    int IconId() const { return iconId_; }
    const QString& Tooltip() const { return tooltip_; }

    // Whether this desktop has a notification area.
    static bool IsTrayAvailable();

private:
    void AddIcon();
    void DeleteIcon();

    QWidget* owner_ = nullptr;
    Callback callback_;
    QSystemTrayIcon* icon_ = nullptr;
    QMenu* menu_ = nullptr;
    bool visible_ = true;
    int iconId_ = 0;
    QString tooltip_;
};
