// The status strip below the tabs (template 106): network name and address,
// channel with its band, data rate, the signal meter and pictures for the
// link and its security, on a purple background.
#pragma once
#include "ui/DialogUnits.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <map>

class CIconProgress;
struct LinkSnapshot;
class QLabel;

class CDlgStatusBar : public QWidget {
public:
    static constexpr int IDC_NETWORK = 1011;
    static constexpr int IDC_CHANNEL_LABEL = 1015;
    static constexpr int IDC_CHANNEL = 1018;
    static constexpr int IDC_RATE = 1020;
    static constexpr int IDC_SIGNAL_LABEL = 1022;
    static constexpr int IDC_SIGNAL_METER = 1024;
    static constexpr int IDC_LINK_DOWN = 1094;
    static constexpr int IDC_LINK_UP_INFRASTRUCTURE = 1095;
    static constexpr int IDC_LINK_UP_AD_HOC = 1096;
    static constexpr int IDC_DOWN_PRIVACY = 1097;
    static constexpr int IDC_DOWN_OPEN = 1098;
    static constexpr int IDC_UP_SECURED = 1099;
    static constexpr int IDC_UP_OPEN = 1100;
    // Template 106: 421 x 22 dialog units.
    static constexpr QSize TemplateSize = dialogunits::ToPixels(421, 22);
    static constexpr int Height = TemplateSize.height();

    explicit CDlgStatusBar(QWidget* parent = nullptr);

    // Shows the link state of an adapter.
    void RefreshStatusStrip(const LinkSnapshot& link);

    QString Text(int id) const;
    QColor TextColour(int id) const;
    bool IsPictureShown(int id) const;
    CIconProgress& Meter() { return *meter_; }

    // "5.5Mbps" for 11, "54Mbps" for 108, empty for 0 (units of 500 kbit/s).
    static QString RateText(int rate);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* AddText(int id, const QString& text);
    QLabel* AddPicture(int id, int bitmap);
    void ShowPictures(std::initializer_list<int> shown);
    void SetColours(bool linkUp);
    static QString ChannelText(const LinkSnapshot& link);
    void Layout();

    QPixmap background_;
    std::map<int, QLabel*> controls_;
    CIconProgress* meter_;
    // The link state the text colours were last set for (-1 before the first).
    int colouredForLinkUp_ = -1;
};
