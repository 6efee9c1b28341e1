// The Statistics page (template 104): once per throughput sample of the
// adapter, the transmit and receive rates in Mbps, packets per second, packet
// totals and error counts, and the chosen rate (transmit, receive or both) as
// a share of a 30 Mbps full scale on an LED bar and a scrolling line graph.
#pragma once
#include "ui/CPropertyPageAdvanced.h"

#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <utility>

class CLedBar;
class CWaveLine;
class QButtonGroup;
class QLabel;
class QRadioButton;

class CPageStatistics : public CPropertyPageAdvanced {
public:
    static constexpr PageTemplate Frame{104, "Statistics", 1009, "statistics.rtf", 2};
    static constexpr int IDC_LED_BAR = 1014;
    static constexpr int IDC_WAVE_LINE = 1017;
    static constexpr int IDC_GRAPH_TRANSMIT = 1025;
    static constexpr int IDC_GRAPH_RECEIVE = 1026;
    static constexpr int IDC_GRAPH_TOTAL = 1027;
    static constexpr int IDC_TX_MBPS = 1028;
    static constexpr int IDC_TX_PACKETS_PER_SECOND = 1030;
    static constexpr int IDC_TX_PACKETS = 1031;
    static constexpr int IDC_TX_ERRORS = 1032;
    static constexpr int IDC_RX_MBPS = 1033;
    static constexpr int IDC_RX_PACKETS_PER_SECOND = 1034;
    static constexpr int IDC_RX_PACKETS = 1035;
    static constexpr int IDC_RX_ERRORS = 1036;
    // Graph selections, in the order of the radios.
    static constexpr int GraphTransmit = 0;
    static constexpr int GraphReceive = 1;
    static constexpr int GraphTotal = 2;
    // The rate (after the page's own scaling) that fills a graph.
    static constexpr int FullScaleMbps = 30;
    // The first refreshes of the program draw nothing on the graphs.
    static constexpr unsigned SettlingRefreshes = 10;
    // A packet delta above this came from a counter that went backwards.
    static constexpr std::uint32_t MaxPacketDelta = 1000000000;

    explicit CPageStatistics(PageHost& host, QWidget* parent = nullptr);

    // A new throughput sample: every figure and both graphs from the current adapter.
    void RefreshStatistics();
    void OnNotification(std::uint32_t code) override;

    QString Text(int id) const;
    QRadioButton& Radio(int id) { return *radios_.at(id); }
    int GraphSelection() const { return graphSelection_; }
    CLedBar& LedBar() { return *ledBar_; }
    CWaveLine& WaveLine() { return *waveLine_; }
    // How often any Statistics page of the program has refreshed.
    static unsigned RefreshCount() { return refreshCount_; }

    // The shown rate for bits per second: whole millions, doubled.
    static double RateOf(std::uint32_t bitsPerSecond);
    // The graphs' percentage for a selection and the two rates, 0..100.
    static int GraphPercent(int selection, double transmitRate, double receiveRate);

private:
    void LayOut();
    QWidget* GraphGroup();
    QWidget* FiguresGroup(const char* title, const std::array<std::pair<int, const char*>, 4>& fields);
    void OnGraphChoice();
    void ReadGraphSelection();
    void ShowErrorCounts();
    void SetText(int id, const QString& text);

    static inline unsigned refreshCount_ = 0;

    CLedBar* ledBar_;
    CWaveLine* waveLine_;
    QButtonGroup* graphChoice_;
    std::map<int, QRadioButton*> radios_;
    std::map<int, QLabel*> fields_;
    int graphSelection_ = GraphTransmit;
};
