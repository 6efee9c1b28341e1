// The About page: the device fields from the adapter's static properties
// (refreshed on activation and on their re-read), the regional domain names,
// the hidden firmware line, the program's version and date.
#include "AdministratorScope.h"
#include "ModelTableScope.h"
#include "Mx10Adapter.h"
#include "TempMachineRoot.h"
#include "UiTest.h"

#include "adapter/Notification.h"
#include "platform/VirtualClock.h"
#include "ui/CPageAbout.h"
#include "ui/CTrelvoSheet.h"
#include "ui/CTrelvoUTLDlg.h"

#include <QRegularExpression>
#include <QTest>

namespace {

using Page = CPageAbout;

// Members are built in declaration order and torn down in reverse, so the machine root,
// administrator and model table scopes, the virtual clock and the simulated adapter all exist
// before the dialog is built and outlive it.
struct Fixture {
    TempMachineRoot root;
    AdministratorScope administrator;
    ModelTableScope modelTable;
    ScopedVirtualClock clock{100000};
    uitest::Mx10Adapter adapter;
    CTrelvoUTLDlg dialog;

    // OnInitDialog runs inside the constructor, so every test starts from an initialised dialog
    // and only has to reach its About page.
    Fixture() { dialog.OnInitDialog(); }
    Page& page() { return dialog.Sheet().About(); }
    // Tests write fields straight onto this selected adapter and then trigger a refresh to see
    // them on the page.
    CNIC& selected() { return dialog.Adapters().Selected(); }
};

} // namespace

class AboutPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;

private slots:
    // Qt Test calls init before each test function and each data row, and cleanup after it, so no
    // field written by one case reaches the next.
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { f.reset(); }

    void theProgramsVersionAndBuildDate()
    {
        // The version must be four dot-separated numbers, such as 7.1.0.12.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"))
                    .match(f->page().Text(Page::IDC_VERSION))
                    .hasMatch());
        // A blank, the month and day, a blank, a comma, a blank, the year.
        QVERIFY(QRegularExpression(QStringLiteral("^ [A-Z][a-z]{2} [ 0-9][0-9] , [0-9]{4}$"))
                    .match(f->page().Text(Page::IDC_DATE))
                    .hasMatch());
        // ProgramDateText adds a leading blank and a comma before the last five characters, so
        // "Dec 28 2004" splits into "Dec 28" and " 2004". A padded day such as " 5" keeps both of
        // its characters.
        QCOMPARE(Page::ProgramDateText("Dec 28 2004"), std::string(" Dec 28 , 2004"));
        QCOMPARE(Page::ProgramDateText("Jan  5 2031"), std::string(" Jan  5 , 2031"));
    }

    // A non-empty description wins over the domain's name. An empty one lets the code pick a name
    // from the page's table, where several codes may share one name, as 0x40 to 0x42 do, and a
    // code outside the table (0x33) shows nothing.
    void deviceFieldsFollowTheStaticProperties_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("domain");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the adapter's description first") << "Deutschland" << 0x30 << "Deutschland";
        QTest::newRow("0x10") << "" << 0x10 << "USA";
        QTest::newRow("0x20") << "" << 0x20 << "Canada";
        QTest::newRow("0x30") << "" << 0x30 << "most of Europe";
        QTest::newRow("0x31") << "" << 0x31 << "Spain";
        QTest::newRow("0x32") << "" << 0x32 << "France";
        QTest::newRow("0x40") << "" << 0x40 << "Japan";
        QTest::newRow("0x41") << "" << 0x41 << "Japan";
        QTest::newRow("0x42") << "" << 0x42 << "Japan";
        QTest::newRow("not in the table") << "" << 0x33 << "";
    }
    void deviceFieldsFollowTheStaticProperties()
    {
        QFETCH(QString, description);
        QFETCH(int, domain);
        QFETCH(QString, shown);
        CNIC& adapter = f->selected();
        adapter.countryDescription = description.toStdString();
        adapter.regulatoryDomain = static_cast<std::uint8_t>(domain);
        adapter.driverVersion = "7.1.0.12";
        adapter.driverDate = "Dec 28 2004";
        adapter.macAddress = {0x02, 0xAB, 0x00, 0x10, 0xFE, 0x01};
        // Nothing written above reaches the page until NotifyStaticRead arrives at the sheet.
        f->dialog.Sheet().OnNotification(NotifyStaticRead);
        QCOMPARE(f->page().Text(Page::IDC_REGIONAL_DOMAIN), shown);
        QCOMPARE(f->page().Text(Page::IDC_DRIVER_VERSION), QStringLiteral("7.1.0.12"));
        // The driver date gets only the comma, without the leading blank that the program date
        // has.
        QCOMPARE(f->page().Text(Page::IDC_DRIVER_DATE), QStringLiteral("Dec 28, 2004"));
        // Each MAC byte is shown as two uppercase hex digits, and the bytes are joined by colons.
        QCOMPARE(f->page().Text(Page::IDC_MAC_ADDRESS), QStringLiteral("02:AB:00:10:FE:01"));
    }

    void anAllZeroMacAddressShowsNothing()
    {
        // Empty braces zero every byte, and the page must then leave the field blank instead of
        // showing six zero bytes.
        f->selected().macAddress = {};
        f->dialog.Sheet().SetActivePage(f->page());
        QCOMPARE(f->page().Text(Page::IDC_MAC_ADDRESS), QString());
    }

    // Activation refreshes; other notifications than the static re-read do not.
    void refreshedOnActivationAndStaticReadOnly()
    {
        CNIC& adapter = f->selected();
        adapter.driverVersion = "1.1.1.1";
        // Activation is one of the two refresh paths, so the first version shows at once.
        f->dialog.Sheet().SetActivePage(f->page());
        QCOMPARE(f->page().Text(Page::IDC_DRIVER_VERSION), QStringLiteral("1.1.1.1"));
        adapter.driverVersion = "2.2.2.2";
        for (std::uint32_t code : {NotifyLinkChanged, NotifyThroughput, NotifyScanList, NotifyHostIp})
            f->dialog.Sheet().OnNotification(code);
        QCOMPARE(f->page().Text(Page::IDC_DRIVER_VERSION), QStringLiteral("1.1.1.1"));
        f->dialog.Sheet().OnNotification(NotifyStaticRead);
        QCOMPARE(f->page().Text(Page::IDC_DRIVER_VERSION), QStringLiteral("2.2.2.2"));
    }

    void theFirmwareLineIsHiddenButFilled()
    {
        CNIC& adapter = f->selected();
        // The firmware line is built from driverVersionCopy, not driverVersion, and gets " N "
        // plus the model text when a model is set.
        adapter.driverVersionCopy = "3.0.0.1";
        adapter.modelText = "B2";
        f->page().RefreshAbout();
        // RefreshAbout fills the firmware line even though it stays hidden.
        QVERIFY(!f->page().IsFieldShown(Page::IDC_FIRMWARE));
        QCOMPARE(f->page().Text(Page::IDC_FIRMWARE), QStringLiteral("3.0.0.1 N B2"));
        adapter.modelText.clear();
        f->page().RefreshAbout();
        QCOMPARE(f->page().Text(Page::IDC_FIRMWARE), QStringLiteral("3.0.0.1"));
        // Hiding the firmware line must not hide the IP address field.
        QVERIFY(f->page().IsFieldShown(Page::IDC_IP_ADDRESS));
    }

    // A comma goes in before the last five characters, so "Jun 15 2004" becomes "Jun 15, 2004".
    // "12345" has exactly five characters and so gets a leading comma, while shorter texts come
    // back unchanged.
    void driverDates_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a date") << "Jun 15 2004" << "Jun 15, 2004";
        QTest::newRow("five characters") << "12345" << ",12345";
        QTest::newRow("shorter") << "2004" << "2004";
        QTest::newRow("none") << "" << "";
    }
    void driverDates()
    {
        QFETCH(QString, date);
        QFETCH(QString, shown);
        // DriverDateText is called directly, with no page or adapter involved.
        QCOMPARE(QString::fromStdString(Page::DriverDateText(date.toStdString())), shown);
    }
};

RX40_UI_TEST(AboutPageTest)
#include "AboutPageTest.moc"
