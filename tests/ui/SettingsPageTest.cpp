// The Settings page driven through its widgets in the window, with the
// simulator playing the adapter and a WEP network on the air: a typed-in WEP
// profile applied associates only with the right key, Save Profile stores
// what rx40ctl then shows, each refusal shows its text and changes nothing,
// the dialogs' Cancel leaves the edit profile alone, Apply follows the
// unapplied changes, Close asks about them, and profiles added elsewhere are
// listed. rx40ctl runs in-process as the other program.
#include "ScenarioSimulator.h"
#include "ChildProcess.h"
#include "ModelTableScope.h"
#include "Mx10Profile.h"
#include "TempMachineRoot.h"
#include "UiTest.h"
#include "integration/ScenarioNetworks.h"

#include "adapter/CNIC.h"
#include "adapter/Notification.h"
#include "ctl/Commands.h"
#include "platform/VirtualClock.h"
#include "profiles/CNICProfileManager.h"
#include "profiles/CRegistry.h"
#include "profiles/NdisKeyRecord.h"
#include "profiles/SecretProtection.h"
#include "ui/CAdHocSetting.h"
#include "ui/CAdvancedSetting.h"
#include "ui/CDlgPopShow.h"
#include "ui/CDlgValidate.h"
#include "ui/CPageSettings.h"
#include "ui/CTrelvoSheet.h"
#include "ui/CTrelvoUTLDlg.h"
#include "ui/CVexaEdit.h"
#include "ui/Resources.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace {

using Page = CPageSettings;
// The adapter's GUID. It goes into the scenario, it names the profile store that
// StoredProfileCount and the checks open, and it is the --adapter argument of the in-process
// rx40ctl commands.
const char* const AdapterName = "{6C1E8F52-3D4B-4A2A-8F9E-7B2C3D4E5F61}";
// An adapter with a fixed MAC and this GUID, with the CafeWep network on the air; the tests'
// "Cafe" SSID and WEP key refer to that network.
const std::string Scenario = integration::ScenarioJson(
    R"({"mac": "02:52:58:34:30:0E", "guid": ")" + std::string(AdapterName) + R"("})", {integration::CafeWep});

// A modal window seen while an action ran.
struct Modal {
    // The window title of the modal.
    QString caption;
    // The message text, for a QMessageBox only; other dialogs leave it empty.
    QString text;
};

// How a modal window is answered.
using Answer = std::function<void(QWidget&)>;

// PressOk and PressYes are used only where the modal is a message box. Reject suits any dialog,
// and it is also the answer given to a modal with no answer of its own.
void PressOk(QWidget& modal) { static_cast<QMessageBox&>(modal).accept(); }
void PressYes(QWidget& modal) { static_cast<QMessageBox&>(modal).button(QMessageBox::Yes)->click(); }
void Reject(QWidget& modal) { static_cast<QDialog&>(modal).reject(); }

// Runs the action, answering the modal windows it opens in turn (an
// unexpected one is rejected), and gives what each showed.
std::vector<Modal> RunAnswering(const std::function<void()>& action, std::vector<Answer> answers = {})
{
    // seen lists every modal met, in the order the modals opened; an empty result means the action
    // opened none.
    std::vector<Modal> seen;
    // The modal answered last. It can still be the active modal widget while it closes, and this
    // keeps it from being answered twice.
    QWidget* last = nullptr;
    QTimer watcher;
    // A 1 ms timer keeps firing inside the nested event loop that a modal's exec runs, so the
    // modal is answered from within that loop while action() is still blocked on it.
    watcher.setInterval(1);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // A modal that is not yet visible is skipped until a later tick finds it shown.
        if (modal == nullptr || modal == last || !modal->isVisible())
            return;
        last = modal;
        const auto* box = qobject_cast<QMessageBox*>(modal);
        seen.push_back({modal->windowTitle(), box ? box->text() : QString()});
        // The n-th new modal gets answers[n]. With PressOk as the only answer, a second modal is
        // rejected.
        const std::size_t turn = seen.size() - 1;
        (turn < answers.size() ? answers[turn] : Answer(Reject))(*modal);
    });
    // The timer runs only while the action runs, so no modal opened later is answered.
    watcher.start();
    action();
    watcher.stop();
    return seen;
}

// What a command printed on standard output.
std::string StandardOutputOf(const std::function<void()>& command)
{
    // Both the C++ and the C buffers are flushed before fd 1 is redirected, so earlier output does
    // not end up in the capture.
    std::cout.flush();
    std::fflush(stdout);
    FILE* capture = std::tmpfile();
    // fd 1 is saved and then pointed at a temporary file, so writes through cout and through
    // stdout both land there.
    const int saved = dup(1);
    dup2(fileno(capture), 1);
    command();
    // The command's buffered output is flushed into the file before fd 1 is restored; without this
    // it would go to the real standard output.
    std::cout.flush();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::string text;
    // The file is read back from its start. Closing a tmpfile also removes it.
    std::rewind(capture);
    for (int c; (c = std::fgetc(capture)) != EOF;)
        text.push_back(static_cast<char>(c));
    std::fclose(capture);
    return text;
}

// A fresh manager reads the store each time, so the count is what is on disk, not what the window
// holds.
int StoredProfileCount()
{
    CNICProfileManager store;
    store.Initialize(ProfileStorePath("RX40", AdapterName));
    return store.Count();
}

// The page's state as a refusal case or a test sets it through its widgets.
struct Entry {
    QString profileName;
    bool adHoc = false;
    QString ssid;
    int security = Page::IDC_DISABLE;
    bool manualKey = false;
    QString secret; // the key or the passphrase
};

// Builds an Entry from positional arguments, so each refusal case and test fits on a line.
Entry Typed(const QString& profileName, bool adHoc, const QString& ssid, int security = CPageSettings::IDC_DISABLE,
            bool manualKey = false, const QString& secret = {})
{
    return {profileName, adHoc, ssid, security, manualKey, secret};
}

} // namespace

class SettingsPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<uitest::SimulatedMachine> machine;
    // Created by StartWindow, so each test chooses when the window starts, after anything it
    // prepares first.
    std::unique_ptr<CTrelvoUTLDlg> window;

    std::string RootPath() const { return machine->root.path().string(); }
    CPageSettings& Settings() { return window->Sheet().Settings(); }
    CNIC& Adapter() { return window->Adapters().Selected(); }
    // One step of the adapter monitor on the virtual clock; the window notices plug, unplug and
    // link changes only on such a step.
    void Tick() { machine->clock.Advance(CNIC::MonitorIntervalMs); }
    // Runs a control command of the simulator on the same root, such as "unplug" or "plug", and
    // gives its exit code; tests expect 0.
    int Simulator(const std::string& command)
    {
        ChildProcess control({RX40SIM_PATH, "--root", RootPath(), "ctl", command});
        return control.Wait();
    }

    // The window up and shown, past its start's connect.
    void StartWindow()
    {
        // If the adapter is not present, the QVERIFY returns from this helper only; the failure is
        // still recorded for the test.
        window = std::make_unique<CTrelvoUTLDlg>();
        window->OnInitDialog();
        QVERIFY(Adapter().IsPresent());
        // Advancing by the arrival delay plus the connect window lets the start's connect finish,
        // so a test's own actions do not overlap it.
        machine->clock.Advance(CTrelvoUTLDlg::ConnectAfterArrivalXpMs + CNIC::ConnectWindowMs);
        // The window must be shown and exposed for modals, focus and mnemonics to reach it.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // The field is cleared, then typed into key by key, so the page gets user edits; this is what
    // enables Apply in applyIsEnabledByAnEditAndDisabledByApply.
    static void Retype(QLineEdit& field, const QString& text)
    {
        field.clear();
        QTest::keyClicks(&field, text);
    }

    // The mode is clicked before the security choice, because choosing ad hoc turns WPA-PSK off.
    // Setting security afterwards keeps the entry's choice where the mode allows it.
    void Fill(const Entry& entry)
    {
        Page& page = Settings();
        Retype(*page.Item<QComboBox>(Page::IDC_PROFILE_NAME).lineEdit(), entry.profileName);
        page.Item<QRadioButton>(entry.adHoc ? Page::IDC_AD_HOC : Page::IDC_INFRASTRUCTURE).click();
        Retype(*page.Item<QComboBox>(Page::IDC_SSID).lineEdit(), entry.ssid);
        page.Item<QRadioButton>(entry.security).click();
        // The key or passphrase radio exists only under WEP. WPA-PSK always takes the passphrase
        // field, since manualKey is false there.
        if (entry.security == Page::IDC_WEP)
            page.Item<QRadioButton>(entry.manualKey ? Page::IDC_ENTER_KEY : Page::IDC_USE_PASSPHRASE).click();
        // With security disabled no secret is typed, so the key fields keep whatever they held.
        if (entry.security != Page::IDC_DISABLE)
            Retype(page.Item<CVexaEdit>(entry.manualKey ? Page::IDC_KEY : Page::IDC_PASSPHRASE), entry.secret);
    }

    // The "Validate Settings..." splash played to its end.
    void FinishSplash()
    {
        // The splash is stepped by hand. A hold is ended at once; otherwise the splash is ticked.
        // The 1000-step bound keeps a splash that never ends from hanging the test; the check
        // below reports it instead.
        CDlgPopShow& splash = Settings().Splash();
        for (int step = 0; step < 1000 && splash.IsRevealing(); ++step)
            splash.IsHolding() ? splash.FinishHold() : splash.Tick();
        QVERIFY(!splash.IsRevealing());
    }

    std::vector<Modal> Apply()
    {
        // The single PressOk answers a refusal's message, if one appears. An empty result
        // therefore means Apply passed validation. The splash is then played out, so its end runs
        // before the test checks the adapter.
        std::vector<Modal> seen = RunAnswering([this] { window->Button(CTrelvoUTLDlg::IDC_APPLY).click(); }, {PressOk});
        FinishSplash();
        return seen;
    }

    std::vector<Modal> SaveProfile(std::vector<Answer> answers = {PressOk})
    {
        // Clicks Save Profile as a user would. By default a message is acknowledged with OK;
        // callers pass other answers for the overwrite prompt.
        return RunAnswering([this] { Settings().Item<QPushButton>(Page::IDC_SAVE_PROFILE).click(); }, answers);
    }

    bool LinkedTo(const std::string& ssid)
    {
        // Up to eight monitor steps. The link counts only once the adapter reports no
        // disconnection and the expected network name, so a wrong key gives false after the eighth
        // step.
        for (int tick = 0; tick < 8; ++tick) {
            Tick();
            if (Adapter().disconnected == 0 && Adapter().networkName == ssid)
                return true;
        }
        return false;
    }

private slots:
    void init()
    {
        // A new machine root, model table, clock and simulator for each test. If the simulator did
        // not come up, its errors become the failure message.
        machine = std::make_unique<uitest::SimulatedMachine>(Scenario);
        QVERIFY2(machine->simulator, machine->errors.c_str());
    }
    void cleanup()
    {
        // A test may have replaced the key phrase source, so it is reset first. The window goes
        // before the machine whose adapter and clock it uses.
        SetKeyPhraseSource(nullptr);
        window.reset();
        machine.reset();
    }

    void typedWepProfileAppliedAssociatesOnlyWithTheRightKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("associates");
        // The two keys differ only in their last digit; only the first matches the network in the
        // scenario.
        QTest::newRow("right key") << QStringLiteral("A1B2C3D4E5") << true;
        QTest::newRow("wrong key") << QStringLiteral("A1B2C3D4E6") << false;
    }
    void typedWepProfileAppliedAssociatesOnlyWithTheRightKey()
    {
        QFETCH(QString, key);
        QFETCH(bool, associates);
        StartWindow();
        Fill(Typed(QStringLiteral("Cafe WEP"), false, QStringLiteral("Cafe"), Page::IDC_WEP, true, key));
        const CVexaEdit& keyField = Settings().Item<CVexaEdit>(Page::IDC_KEY);
        // The typed key is masked, yet the field holds exactly what was typed.
        QCOMPARE(keyField.echoMode(), QLineEdit::Password);
        QCOMPARE(keyField.text(), key);

        QVERIFY(Apply().empty());
        QCOMPARE(LinkedTo("Cafe"), associates);
        // The working profile takes the typed SSID whether or not the link comes up.
        QCOMPARE(Adapter().GetWorkingProfile().SSID, std::string("Cafe"));
        QCOMPARE(StoredProfileCount(), 0); // Apply stores no profile
    }

    void applyDoesNothingWhileTheAdapterIsAbsent()
    {
        StartWindow();
        Fill(Typed(QStringLiteral("Cafe WEP"), false, QStringLiteral("Cafe"), Page::IDC_WEP, true,
                   QStringLiteral("A1B2C3D4E5")));
        // The adapter is unplugged, and one monitor step lets the window see that it is absent.
        QCOMPARE(Simulator("unplug"), 0);
        Tick();
        QVERIFY(!Adapter().IsPresent());
        const CNICProfile working = Adapter().GetWorkingProfile();
        // With no adapter, ApplySettings returns false without any message and without the splash.
        // The page stays modified and the working profile is unchanged.
        QVERIFY(RunAnswering([this] { QVERIFY(!Settings().ApplySettings(false)); }).empty());
        QVERIFY(!Settings().Splash().IsRevealing());
        QVERIFY(Settings().IsModified());
        QVERIFY(Adapter().GetWorkingProfile() == working);
    }

    void savedProfileIsListedByRx40ctlWithItsValues_data()
    {
        QTest::addColumn<int>("security");
        QTest::addColumn<bool>("manualKey");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QStringList>("values");
        // Each expected value is a substring of the "show" output; the lines common to all rows
        // are added in the test body.
        QTest::newRow("WEP key") << Page::IDC_WEP << true << QStringLiteral("A1B2C3D4E5")
                                 << QStringList{"UsePrivacy=1", "IsWPAEnabled=0", "DefaultKeyID=0", "A1B2C3D4E5"};
        QTest::newRow("WEP passphrase") << Page::IDC_WEP << false << QStringLiteral("lighthouse")
                                        << QStringList{"UsePrivacy=1", "PassPhrass=lighthouse",
                                                       "PassPhrassKeyBitSize=40"};
        QTest::newRow("WPA-PSK") << Page::IDC_WPA_PSK << false << QStringLiteral("correct horse")
                                 << QStringList{"UsePrivacy=1", "IsWPAEnabled=1", "WPAType=7",
                                                "WPAAuthenticationMode=4", "WPAEncryptionStatus=4",
                                                "WPAPSKPassphrase=correct horse"};
    }
    void savedProfileIsListedByRx40ctlWithItsValues()
    {
        QFETCH(int, security);
        QFETCH(bool, manualKey);
        QFETCH(QString, secret);
        QFETCH(QStringList, values);
        StartWindow();
        Fill(Typed(QStringLiteral("Cafe profile"), false, QStringLiteral("Cafe"), security, manualKey, secret));
        QVERIFY(SaveProfile().empty());

        // rx40ctl runs in this process, so its printed list is taken from fd 1 rather than from a
        // child's pipe.
        const std::string list = StandardOutputOf([] { RunProfileCommand({"list", "--adapter", AdapterName}); });
        QVERIFY2(list.find("Cafe profile") != std::string::npos, list.c_str());
        const std::string shown = StandardOutputOf(
            [] { RunProfileCommand({"show", "--adapter", AdapterName, "Cafe profile", "--show-secrets"}); });
        // Lines every saved profile shows: its name, the SSID and the two defaults that typing
        // does not touch.
        values << "ProfileName=Cafe profile" << "SSID=Cafe" << "NetworkMode=1" << "FragmentThreshold=2346";
        for (const QString& value : values)
            QVERIFY2(shown.find(value.toStdString()) != std::string::npos,
                     qPrintable(value + " in:\n" + QString::fromStdString(shown)));
        // Saving applies nothing.
        QVERIFY(Adapter().GetWorkingProfile().SSID != "Cafe");
    }

    void eachRefusalShowsItsTextAndChangesNothing()
    {
        StartWindow();
        // The Any text, taken from the resources, so the ad-hoc case types exactly what the page's
        // list offers.
        const QString any = resources::Text(14);
        // 63 'a' and one 'x': 64 characters, which is the length that requires hexadecimal, and
        // not all of them are hexadecimal.
        const QString psk64 = QString(63, QLatin1Char('a')) + QLatin1Char('x');
        struct Case {
            const char* name;
            Entry entry;
            bool apply; // else Save Profile
            QString text;
        };
        const Case cases[] = {
            {"empty name", Typed("", false, "Cafe"), false, "Please enter at least 1 character in profilename field!"},
            {"New profile in capitals", Typed("NEW PROFILE", false, "Cafe"), false, "Please enter a new profile name!"},
            {"Default in lower case", Typed("default", false, "Cafe"), false,
             "You can not save profile name to default!"},
            {"ad hoc without a name, saved", Typed("Cell", true, ""), false,
             "Invalid SSID length.\nPlease type at least 1character in Ad Hoc Mode."},
            {"ad hoc without a name, applied", Typed("Cell", true, ""), true,
             "Invalid SSID length.\nPlease type at least 1character in Ad Hoc Mode."},
            {"ad hoc named Any", Typed("Cell", true, any), true,
             "Invalid SSID!\nYou can not name SSID to \"Any (First available network)\"!"},
            {"9-digit key, applied", Typed("Cafe", false, "Cafe", Page::IDC_WEP, true, "A1B2C3D4E"), true,
             "Invalid length.\nPlease type in 10 digit Hex number."},
            {"9-digit key, saved", Typed("Cafe", false, "Cafe", Page::IDC_WEP, true, "A1B2C3D4E"), false,
             "Invalid length.\nPlease type in 10 digit Hex number."},
            {"empty WEP passphrase, applied", Typed("Cafe", false, "Cafe", Page::IDC_WEP, false, ""), true,
             "Invalid Passphrase length !\nPlease type at least 1 character."},
            {"empty WEP passphrase, saved", Typed("Cafe", false, "Cafe", Page::IDC_WEP, false, ""), false,
             "Invalid Passphrase length !\nPlease type at least 1 character."},
            {"7-character WPA-PSK passphrase", Typed("Home", false, "Home", Page::IDC_WPA_PSK, false, "1234567"), true,
             "Invalid Passphrase! The WPA-PSK Passphrase must be between 8 and 64 characters."},
            {"64 characters not all hexadecimal", Typed("Home", false, "Home", Page::IDC_WPA_PSK, false, psk64), true,
             "Please input WPA-PSK key in HEX format when its length is 64!"},
        };
        // The cases run one after another on the same page. The working profile and the stored
        // count are taken before each case, so every refusal is checked against the state just
        // before it.
        for (const Case& refusal : cases) {
            const CNICProfile working = Adapter().GetWorkingProfile();
            const int configurations = StoredProfileCount();
            Fill(refusal.entry);
            bool saved = false;
            const std::vector<Modal> seen =
                refusal.apply ? Apply() : RunAnswering([&] { saved = Settings().SaveProfileWithResult(); }, {PressOk});
            QVERIFY2(!saved, refusal.name);
            // Exactly one message, so a refusal shows neither a second message nor a splash step
            // that opens one.
            QVERIFY2(seen.size() == 1, refusal.name);
            QVERIFY2(seen[0].caption == QStringLiteral("TRELVO SKYVANE - Wireless Assistant RX40"), refusal.name);
            QVERIFY2(seen[0].text == refusal.text, qPrintable(QString::fromLatin1(refusal.name) + ": " + seen[0].text));
            QVERIFY2(StoredProfileCount() == configurations, refusal.name);
            QVERIFY2(Adapter().GetWorkingProfile() == working, refusal.name);
            // After a refused Apply the button stays enabled, since the changes are still
            // unapplied.
            QVERIFY2(!refusal.apply || window->Button(CTrelvoUTLDlg::IDC_APPLY).isEnabled(), refusal.name);
        }
    }

    void savingUnderAListedNameAsksBeforeOverwriting()
    {
        StartWindow();
        // "CAFE" differs from the saved "Cafe" only in case, and it still triggers the overwrite
        // question, which is answered Yes.
        Fill(Typed(QStringLiteral("Cafe"), false, QStringLiteral("Cafe")));
        QVERIFY(SaveProfile().empty());
        Fill(Typed(QStringLiteral("CAFE"), false, QStringLiteral("Cafe 2")));
        const std::vector<Modal> seen = SaveProfile({PressYes});
        QCOMPARE(seen.size(), std::size_t{1});
        QCOMPARE(seen[0].text, QStringLiteral("The profile already exists! Do you want to overwrite it?"));
        CNICProfileManager store;
        store.Initialize(ProfileStorePath("RX40", AdapterName));
        // One profile remains. It keeps its stored name "Cafe" and takes the new SSID "Cafe 2".
        QCOMPARE(store.Count(), 1);
        QCOMPARE(store.GetProfile(0).ProfileName, std::string("Cafe"));
        QCOMPARE(QString::fromStdString(store.GetProfile(0).SSID), QStringLiteral("Cafe 2"));
    }

    void wpaPskPassphrasesApplyRefusesAreSavedAsTyped()
    {
        StartWindow();
        // Apply refuses a 7-character WPA-PSK passphrase (see the refusal cases), but Save Profile
        // stores it without a message.
        Fill(Typed(QStringLiteral("Short"), false, QStringLiteral("Home"), Page::IDC_WPA_PSK, false,
                   QStringLiteral("1234567")));
        QVERIFY(SaveProfile().empty());
        QCOMPARE(StoredProfileCount(), 1);
    }

    void cancelOfADialogLeavesTheEditProfile_data()
    {
        QTest::addColumn<bool>("adHoc");
        QTest::addColumn<int>("button");
        QTest::newRow("Advanced Settings") << false << Page::IDC_ADVANCED_SETTINGS;
        QTest::newRow("Initiate Ad-Hoc") << true << Page::IDC_INITIATE_AD_HOC;
        QTest::newRow("Advanced Security") << false << Page::IDC_ADVANCED_SECURITY;
    }
    void cancelOfADialogLeavesTheEditProfile()
    {
        QFETCH(bool, adHoc);
        QFETCH(int, button);
        StartWindow();
        Page& page = Settings();
        // WPA-PSK is used only for infrastructure, because choosing ad hoc turns it off.
        Fill(Typed(QStringLiteral("Home"), adHoc, QStringLiteral("Home"), adHoc ? Page::IDC_DISABLE : Page::IDC_WPA_PSK,
                   false, QStringLiteral("correct horse")));
        page.Item<QRadioButton>(adHoc ? Page::IDC_AD_HOC : Page::IDC_INFRASTRUCTURE).click();
        QVERIFY(page.Item<QPushButton>(button).isEnabled());
        // The edit profile is taken before the dialog opens, and the dialog is rejected; the edit
        // profile must come back unchanged.
        const CNICProfile before = page.EditProfile();
        const std::vector<Modal> seen = RunAnswering([&] { page.Item<QPushButton>(button).click(); }, {Reject});
        QCOMPARE(seen.size(), std::size_t{1});
        QVERIFY(page.EditProfile() == before);
    }

    void advancedSettingsConfirmedReachTheAppliedProfile()
    {
        StartWindow();
        Fill(Typed(QStringLiteral("Cafe"), false, QStringLiteral("Cafe"), Page::IDC_WEP, true,
                   QStringLiteral("A1B2C3D4E5")));
        // The dynamic_cast throws std::bad_cast if a different modal opened. The answer sets 25 %
        // TX power and a fragment threshold of 1000, then confirms.
        const Answer quarterPowerShortFragments = [](QWidget& modal) {
            auto& dialog = dynamic_cast<CAdvancedSetting&>(modal);
            dialog.TxPowerList().setCurrentIndex(dialog.TxPowerList().findText(QStringLiteral("25%")));
            dialog.FragmentSlider().setValue(1000);
            dialog.OkButton().click();
        };
        const std::vector<Modal> seen = RunAnswering(
            [this] { Settings().Item<QPushButton>(Page::IDC_ADVANCED_SETTINGS).click(); },
            {quarterPowerShortFragments});
        QCOMPARE(seen.size(), std::size_t{1});
        // The edit profile takes the dialog's values before anything is applied; Apply then
        // carries them into the working profile.
        QCOMPARE(int(Settings().EditProfile().TXPower), 25);
        QVERIFY(Apply().empty());
        const CNICProfile& working = Adapter().GetWorkingProfile();
        QCOMPARE(int(working.TXPower), 25);
        QCOMPARE(working.FragmentThreshold, 1000);
        QCOMPARE(working.SSID, std::string("Cafe"));
    }

    void anAdHocNetworkStartsOnTheChannelChosen()
    {
        StartWindow();
        Fill(Typed(QStringLiteral("Party"), true, QStringLiteral("Party")));
        // A QVERIFY inside this answer returns from the lambda only. The check asks for an entry
        // past the first one in the list.
        const Answer channelSix = [](QWidget& modal) {
            auto& dialog = dynamic_cast<CAdHocSetting&>(modal);
            const int six = dialog.ChannelList().findText(QStringLiteral("6"));
            QVERIFY(six > 0);
            dialog.ChannelList().setCurrentIndex(six);
            dialog.OkButton().click();
        };
        // Exactly one modal, the ad-hoc dialog, answered with channel 6.
        QVERIFY(RunAnswering([this] { Settings().Item<QPushButton>(Page::IDC_INITIATE_AD_HOC).click(); }, {channelSix})
                    .size()
                == 1);
        QVERIFY(Apply().empty());
        const CNICProfile& working = Adapter().GetWorkingProfile();
        // The applied ad-hoc profile takes the typed SSID, the channel chosen, and the start type
        // and power mode shown here.
        QCOMPARE(working.NetworkMode, CNICProfile::kAdHoc);
        QCOMPARE(working.SSID, std::string("Party"));
        QCOMPARE(int(working.DSChannel), 6);
        QCOMPARE(working.StartAdhocNetworkType, 2);
        QCOMPARE(working.PowerMode, 0);
    }

    void choosingAdHocTurnsWpaPskOff()
    {
        StartWindow();
        Fill(Typed(QStringLiteral("Home"), false, QStringLiteral("Home"), Page::IDC_WPA_PSK, false,
                   QStringLiteral("correct horse")));
        Page& page = Settings();
        page.Item<QRadioButton>(Page::IDC_AD_HOC).click();
        // Ad hoc switches security to Disable and disables WPA-PSK. It also empties and disables
        // the passphrase field, and enables Initiate Ad-Hoc.
        QVERIFY(page.Item<QRadioButton>(Page::IDC_DISABLE).isChecked());
        QVERIFY(!page.Item<QRadioButton>(Page::IDC_WPA_PSK).isEnabled());
        QCOMPARE(page.Item<CVexaEdit>(Page::IDC_PASSPHRASE).text(), QString());
        QVERIFY(!page.Item<CVexaEdit>(Page::IDC_PASSPHRASE).isEnabled());
        QVERIFY(page.Item<QPushButton>(Page::IDC_INITIATE_AD_HOC).isEnabled());
    }

    // Hiding the window ends an open settings dialog as if confirmed.
    void hidingTheWindowEndsAnOpenSettingsDialog()
    {
        StartWindow();
        // The dialog's only answer is hiding the window; nothing in the dialog is pressed.
        const std::vector<Modal> seen = RunAnswering(
            [this] { Settings().Item<QPushButton>(Page::IDC_ADVANCED_SETTINGS).click(); },
            {[this](QWidget&) { window->HideWindow(); }});
        QCOMPARE(seen.size(), std::size_t{1});
        QVERIFY(!window->isVisible());
        // The window is hidden but still enabled, and the page counts as modified, as it would
        // after a confirmed dialog.
        QVERIFY(window->isEnabled());
        QVERIFY(Settings().IsModified());
    }

    void choosingAScannedNetworkTakesItsSettings()
    {
        StartWindow();
        Page& page = Settings();
        QComboBox& networks = page.Item<QComboBox>(Page::IDC_SSID);
        networks.showPopup(); // dropping down reads the scan list afresh
        networks.hidePopup();
        // The scanned network must be found, and past index 0, which holds the Any entry.
        const int cafe = networks.findText(QStringLiteral("Cafe"));
        QVERIFY(cafe > 0);
        QCOMPARE(networks.itemText(0), QStringLiteral("Any (First available network)"));
        networks.setCurrentIndex(cafe);
        // setCurrentIndex alone does not emit activated, which Qt sends only for user choices; the
        // signal is emitted here so the page reacts as it does to a user's pick.
        emit networks.activated(cafe);

        QVERIFY(page.IsModified());
        // The scanned WEP network selects WEP by passphrase in infrastructure mode. The edit
        // profile takes its SSID, privacy, checked flag and default fragment threshold.
        QVERIFY(page.Item<QRadioButton>(Page::IDC_WEP).isChecked());
        QVERIFY(page.Item<QRadioButton>(Page::IDC_USE_PASSPHRASE).isChecked());
        QVERIFY(page.Item<QRadioButton>(Page::IDC_INFRASTRUCTURE).isChecked());
        const CNICProfile& chosen = page.EditProfile();
        QCOMPARE(chosen.SSID, std::string("Cafe"));
        QCOMPARE(chosen.UsePrivacy, 1);
        QCOMPARE(chosen.IsChecked, 1);
        QCOMPARE(chosen.FragmentThreshold, 2346);
    }

    void applyIsEnabledByAnEditAndDisabledByApply()
    {
        StartWindow();
        QPushButton& apply = window->Button(CTrelvoUTLDlg::IDC_APPLY);
        // Apply starts disabled, and typing one SSID enables it.
        QVERIFY(!apply.isEnabled());
        QTest::keyClicks(Settings().Item<QComboBox>(Page::IDC_SSID).lineEdit(), QStringLiteral("Cafe"));
        QVERIFY(apply.isEnabled());
        // Security is switched off so that Apply needs no key for "Cafe" and passes validation.
        Settings().Item<QRadioButton>(Page::IDC_DISABLE).click();
        QVERIFY(Apply().empty());
        // A successful Apply disables the button and clears the modified state; any later edit,
        // here the WEP radio, enables it again.
        QVERIFY(!apply.isEnabled());
        QVERIFY(!Settings().IsModified());
        Settings().Item<QRadioButton>(Page::IDC_WEP).click();
        QVERIFY(apply.isEnabled());
    }

    void cancelShowsTheAppliedProfileAgain()
    {
        StartWindow();
        Fill(Typed(QStringLiteral("Cafe"), false, QStringLiteral("Cafe"), Page::IDC_WEP, true,
                   QStringLiteral("A1B2C3D4E5")));
        QVERIFY(Apply().empty());
        // Unapplied changes on top of the applied WEP profile, which Cancel must throw away.
        Fill(Typed(QStringLiteral("Elsewhere"), true, QStringLiteral("Cell")));
        window->Button(CTrelvoUTLDlg::IDC_CANCEL).click();

        Page& page = Settings();
        // After Cancel the page shows the applied profile again (SSID, mode, WEP with a manual key
        // and the key itself) and counts as unmodified.
        QVERIFY(!page.IsModified());
        QVERIFY(!window->Button(CTrelvoUTLDlg::IDC_APPLY).isEnabled());
        QCOMPARE(page.Item<QComboBox>(Page::IDC_SSID).currentText(), QStringLiteral("Cafe"));
        QVERIFY(page.Item<QRadioButton>(Page::IDC_INFRASTRUCTURE).isChecked());
        QVERIFY(page.Item<QRadioButton>(Page::IDC_WEP).isChecked());
        QVERIFY(page.Item<QRadioButton>(Page::IDC_ENTER_KEY).isChecked());
        QCOMPARE(page.Item<CVexaEdit>(Page::IDC_KEY).text(), QStringLiteral("A1B2C3D4E5"));
    }

    void closeWithChangesAsksWhetherToSaveThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("staysOpen");
        QTest::addColumn<int>("stored");
        // Columns: the name typed, the prompt's choice, whether the window stays open, and how
        // many profiles end up stored. "Default" is a name Save refuses.
        QTest::newRow("changes dropped") << QStringLiteral("Cafe") << false << false << 0;
        QTest::newRow("changes saved") << QStringLiteral("Cafe") << true << false << 1;
        QTest::newRow("save refused") << QStringLiteral("Default") << true << true << 0;
    }
    void closeWithChangesAsksWhetherToSaveThem()
    {
        QFETCH(QString, name);
        QFETCH(bool, save);
        QFETCH(bool, staysOpen);
        QFETCH(int, stored);
        StartWindow();
        Fill(Typed(name, false, QStringLiteral("Cafe")));
        // Answers the close prompt with Save or Discard. The dynamic_cast fails with std::bad_cast
        // if another modal comes first.
        const Answer choose = [save](QWidget& modal) {
            auto& prompt = dynamic_cast<CDlgValidate&>(modal);
            (save ? prompt.SaveButton() : prompt.DiscardButton()).click();
        };
        const std::vector<Modal> seen =
            RunAnswering([this] { window->Button(CTrelvoUTLDlg::IDC_CLOSE).click(); }, {choose, PressOk});
        QCOMPARE(seen.size(), std::size_t{staysOpen ? 2u : 1u});
        QCOMPARE(window->isVisible(), staysOpen);
        QCOMPARE(Settings().IsModified(), staysOpen);
        QCOMPARE(StoredProfileCount(), stored);
    }

    void closeWithoutChangesAsksNothing()
    {
        StartWindow();
        // Closing without changes opens no modal.
        QVERIFY(RunAnswering([this] { window->Button(CTrelvoUTLDlg::IDC_CLOSE).click(); }).empty());
        QVERIFY(!window->isVisible());
    }

    void deleteRemovesTheShownProfileOnlyWhenConfirmed_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void deleteRemovesTheShownProfileOnlyWhenConfirmed()
    {
        QFETCH(bool, confirm);
        StartWindow();
        // Two profiles are saved. Each Fill overwrites the page, so each profile is saved with
        // only its own values.
        for (const char* name : {"Cafe", "Home"}) {
            Fill(Typed(QString::fromLatin1(name), false, QString::fromLatin1(name)));
            QVERIFY(SaveProfile().empty());
        }
        Page& page = Settings();
        QComboBox& profiles = page.Item<QComboBox>(Page::IDC_PROFILE_NAME);
        const int cafe = profiles.findText(QStringLiteral("Cafe"));
        // Selecting "Cafe" with an emitted activated loads it into the page, shown by its SSID.
        profiles.setCurrentIndex(cafe);
        emit profiles.activated(cafe);
        QCOMPARE(page.Item<QComboBox>(Page::IDC_SSID).currentText(), QStringLiteral("Cafe"));
        QPushButton& remove = page.Item<QPushButton>(Page::IDC_DELETE_PROFILE);
        QVERIFY(remove.isEnabled());

        // Yes removes the profile. A rejected prompt leaves both profiles in the store and in the
        // list.
        const std::vector<Modal> seen = RunAnswering([&] { remove.click(); }, {confirm ? PressYes : Reject});
        QCOMPARE(seen.size(), std::size_t{1});
        QCOMPARE(seen[0].text, QStringLiteral("Do you want to delete this profile?"));
        CNICProfileManager store;
        // The store is reopened, so the check sees what is stored on disk.
        store.Initialize(ProfileStorePath("RX40", AdapterName));
        QCOMPARE(store.Count(), confirm ? 1 : 2);
        QCOMPARE(store.FindByName("Cafe") < 0, confirm);
        QCOMPARE(profiles.findText(QStringLiteral("Cafe")) < 0, confirm);
    }

    // A profile saved under another key phrase: its secrets cannot be read here.
    void aProfileWithUnreadableSecretsIsNotSavedWithoutThem()
    {
        // The profile is stored under a different key phrase, in an inner scope, so that its
        // manager is gone before the phrase changes and the window opens.
        SetKeyPhraseSource([] { return std::optional<std::string>("the phrase of another machine"); });
        {
            CNICProfileManager other;
            other.Initialize(ProfileStorePath("RX40", AdapterName));
            CNICProfile locked = Mx10Profile("Locked", "Cafe");
            locked.UsePrivacy = 1;
            QVERIFY(locked.SetKeyText(0, kKeyTypeHex, "A1B2C3D4E5"));
            QVERIFY(locked.SetDefaultKeyIndex(0));
            other.AddOrReplace(locked, -1);
        }
        // The window's phrase differs from the one used for storing, so the stored key cannot be
        // read.
        SetKeyPhraseSource([] { return std::optional<std::string>("this machine's phrase"); });
        StartWindow();
        Page& page = Settings();
        QComboBox& profiles = page.Item<QComboBox>(Page::IDC_PROFILE_NAME);
        const int locked = profiles.findText(QStringLiteral("Locked"));
        QVERIFY(locked > 0);
        // Selecting the locked profile shows one warning. The page still picks WEP but leaves the
        // key field empty.
        const std::vector<Modal> warned = RunAnswering(
            [&] {
                profiles.setCurrentIndex(locked);
                emit profiles.activated(locked);
            },
            {PressOk});
        QCOMPARE(warned.size(), std::size_t{1});
        QVERIFY(page.Item<QRadioButton>(Page::IDC_WEP).isChecked());
        QCOMPARE(page.Item<CVexaEdit>(Page::IDC_KEY).text(), QString());

        // Saving the loaded profile without a retyped key is refused with its own message.
        const std::vector<Modal> refused = SaveProfile();
        QCOMPARE(refused.size(), std::size_t{1});
        QCOMPARE(refused[0].text,
                 QStringLiteral("The stored key or passphrase cannot be read.\nPlease type it again."));
        // The storing phrase is restored so that the key can be read back: it is still the
        // original key, so the refused save did not replace the stored secrets.
        SetKeyPhraseSource([] { return std::optional<std::string>("the phrase of another machine"); });
        CNICProfileManager store;
        store.Initialize(ProfileStorePath("RX40", AdapterName));
        std::int32_t keyType = 0;
        std::string key;
        QVERIFY(store.GetProfile(store.FindByName("Locked")).GetKeyText(0, keyType, key));
        QCOMPARE(QString::fromStdString(key), QStringLiteral("A1B2C3D4E5"));
    }

    void anAdapterComingBackShowsItsWorkingProfileAndAppliesItWithoutTheSplash()
    {
        StartWindow();
        // rx40ctl adds the profile in-process, and it is connected with its output captured and
        // dropped. The QCOMPARE inside the lambda checks the command's result.
        QCOMPARE(RunProfileCommand({"add", "--adapter", AdapterName, "--name", "Cafe", "--ssid", "Cafe", "--wep-key",
                                    "A1B2C3D4E5"}),
                 0);
        StandardOutputOf([] { QCOMPARE(RunConnectCommand({"--adapter", AdapterName, "Cafe"}), 0); });
        // A monitor step after each change lets the window see it: the connect, the unplug
        // (absent) and the plug (present again).
        Tick();
        QCOMPARE(Simulator("unplug"), 0);
        Tick();
        QVERIFY(!Adapter().IsPresent());
        QCOMPARE(Simulator("plug"), 0);
        Tick();
        QVERIFY(Adapter().IsPresent());

        Page& page = Settings();
        // The returning adapter's working profile is shown and applied without the splash. The
        // page is not left modified, and the link to "Cafe" comes up.
        QCOMPARE(page.Item<QComboBox>(Page::IDC_SSID).currentText(), QStringLiteral("Cafe"));
        QVERIFY(page.Item<QRadioButton>(Page::IDC_WEP).isChecked());
        QVERIFY(!page.Splash().IsRevealing());
        QVERIFY(!page.IsModified());
        QVERIFY(LinkedTo("Cafe"));
    }

    void typingAWepPassphraseShowsTheKeyAtTheChosenIndex_data()
    {
        QTest::addColumn<int>("keySize");
        QTest::addColumn<int>("keyIndex");
        // Size index 0 is 64 bit (a 40-bit passphrase key, 10 hex digits); index 1 is 128 bit (104
        // bits, 26 digits). Key index 2 is key 3.
        QTest::newRow("64bit, key 1") << 0 << 0;
        QTest::newRow("128bit, key 1") << 1 << 0;
        QTest::newRow("128bit, key 3") << 1 << 2;
    }
    void typingAWepPassphraseShowsTheKeyAtTheChosenIndex()
    {
        QFETCH(int, keySize);
        QFETCH(int, keyIndex);
        StartWindow();
        Page& page = Settings();
        page.Item<QRadioButton>(Page::IDC_WEP).click();
        QComboBox& sizes = page.Item<QComboBox>(Page::IDC_PASSPHRASE_KEY_SIZE);
        sizes.setCurrentIndex(keySize);
        emit sizes.activated(keySize);
        QComboBox& indexes = page.Item<QComboBox>(Page::IDC_KEY_INDEX);
        // For key 1 the index list is left as the page set it.
        if (keyIndex != 0) {
            indexes.setCurrentIndex(keyIndex);
            emit indexes.activated(keyIndex);
        }
        QTest::keyClicks(&page.Item<CVexaEdit>(Page::IDC_PASSPHRASE), QStringLiteral("lighthouse"));

        // The expected key comes from the same passphrase code with the same bit size, read at the
        // chosen index; the key field must show exactly that.
        CNICProfilePrivacy expected;
        QVERIFY(expected.SetPassphrase("lighthouse", keySize == 0 ? 40 : 104));
        std::int32_t keyType = 0;
        std::string key;
        QVERIFY(expected.GetKeyText(keyIndex, keyType, key));
        const CVexaEdit& keyField = page.Item<CVexaEdit>(Page::IDC_KEY);
        QCOMPARE(keyField.text(), QString::fromStdString(key));
        QCOMPARE(keyField.text().size(), keySize == 0 ? 10 : 26);
        QCOMPARE(keyField.echoMode(), QLineEdit::Password);
        // Typing the passphrase counts as an edit, so Apply is enabled.
        QVERIFY(window->Button(CTrelvoUTLDlg::IDC_APPLY).isEnabled());
    }

    void mnemonicsReachTheSecurityControls()
    {
        StartWindow();
        // Alt mnemonics reach only the active window, so the window is activated and the test
        // waits until it is active.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        Page& page = Settings();
        // Each mnemonic key with the radio it must check, in an order where every press changes
        // the choice.
        const std::pair<Qt::Key, int> keys[] = {{Qt::Key_W, Page::IDC_WEP},
                                                {Qt::Key_M, Page::IDC_ENTER_KEY},
                                                {Qt::Key_P, Page::IDC_USE_PASSPHRASE},
                                                {Qt::Key_K, Page::IDC_WPA_PSK},
                                                {Qt::Key_B, Page::IDC_DISABLE}};
        for (const auto& [key, id] : keys) {
            QTest::keyClick(window.get(), key, Qt::AltModifier);
            // A mnemonic clicks the way a pressed button does, a moment later.
            QTRY_VERIFY2(page.Item<QRadioButton>(id).isChecked(), qPrintable(QString::number(id)));
        }
    }

    void tabOrderRunsDownThePage()
    {
        StartWindow();
        Page& page = Settings();
        // The expected tab order from top to bottom of the page.
        const std::vector<int> order{Page::IDC_PROFILE_NAME, Page::IDC_SAVE_PROFILE, Page::IDC_DELETE_PROFILE,
                                     Page::IDC_SSID, Page::IDC_INFRASTRUCTURE, Page::IDC_AD_HOC,
                                     Page::IDC_ADVANCED_SETTINGS, Page::IDC_INITIATE_AD_HOC, Page::IDC_DISABLE,
                                     Page::IDC_WEP, Page::IDC_WPA_PSK, Page::IDC_USE_PASSPHRASE, Page::IDC_PASSPHRASE,
                                     Page::IDC_PASSPHRASE_KEY_SIZE, Page::IDC_ENTER_KEY, Page::IDC_KEY_INDEX,
                                     Page::IDC_KEY, Page::IDC_KEY_SIZE};
        std::vector<int> chain;
        // The walk follows nextInFocusChain from the first control. Each listed control is
        // recorded at its first visit, and unlisted widgets are passed over.
        QWidget* first = &page.Item<QWidget>(order.front());
        QWidget* widget = first;
        do {
            for (int id : order)
                if (widget == &page.Item<QWidget>(id) && std::find(chain.begin(), chain.end(), id) == chain.end())
                    chain.push_back(id);
            widget = widget->nextInFocusChain();
        } while (widget != first && chain.size() < order.size());
        QCOMPARE(chain, order);
    }

    // While the page has unapplied changes they stay; only the list follows.
    void profilesAddedElsewhereAreListed_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("no changes") << false;
        QTest::newRow("unapplied changes") << true;
    }
    void profilesAddedElsewhereAreListed()
    {
        QFETCH(bool, editing);
        StartWindow();
        if (editing)
            Fill(Typed(QStringLiteral("Mine"), false, QStringLiteral("Somewhere"), Page::IDC_WEP, true,
                       QStringLiteral("0123456789")));
        // A profile added by rx40ctl. The monitor step and the profile-status notification make
        // the window read the store again.
        QCOMPARE(RunProfileCommand({"add", "--adapter", AdapterName, "--name", "Office", "--ssid", "Cafe"}), 0);
        Tick();
        window->OnNotification(NotifyProfileStatus);
        Page& page = Settings();
        const QComboBox& profiles = page.Item<QComboBox>(Page::IDC_PROFILE_NAME);
        // Default stays first and the new profile is listed. The page's modified state is what it
        // was before.
        QCOMPARE(profiles.itemText(0), QStringLiteral("Default"));
        QVERIFY(profiles.findText(QStringLiteral("Office")) > 0);
        QCOMPARE(page.IsModified(), editing);
        if (editing) {
            // With unapplied changes the name, SSID and key typed stay in the fields rather than
            // being replaced by a stored profile.
            QCOMPARE(profiles.currentText(), QStringLiteral("Mine"));
            QCOMPARE(page.Item<QComboBox>(Page::IDC_SSID).currentText(), QStringLiteral("Somewhere"));
            QCOMPARE(page.Item<CVexaEdit>(Page::IDC_KEY).text(), QStringLiteral("0123456789"));
        }
    }

    void defaultProfileShowsTheMachinesPskPassphrase_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("shown");
        // With nothing configured, the page shows the program's own passphrase, given here as the
        // row's expected text.
        QTest::newRow("none configured") << QString() << QStringLiteral("KESTREL-PLUME-J");
        QTest::newRow("configured") << QStringLiteral("harbour lights 42") << QStringLiteral("harbour lights 42");
    }
    void defaultProfileShowsTheMachinesPskPassphrase()
    {
        QFETCH(QString, configured);
        QFETCH(QString, shown);
        if (!configured.isEmpty()) {
            // The machine's passphrase is written before the window starts, so the page finds it
            // when it loads the Default profile.
            CRegistry registry;
            registry.SetRoot(HKEY_LOCAL_MACHINE);
            QVERIFY(registry.Open(kMachineSettingsKey, true));
            QVERIFY(registry.WriteText(Page::DefaultPskPassphraseValue, configured.toStdString()));
        }
        StartWindow();
        Page& page = Settings();
        QComboBox& profiles = page.Item<QComboBox>(Page::IDC_PROFILE_NAME);
        // Default is index 0, and emitting activated loads it. Its SSID and WPA-PSK security are
        // shown, with the passphrase masked.
        profiles.setCurrentIndex(0);
        emit profiles.activated(0);
        QCOMPARE(page.Item<QComboBox>(Page::IDC_SSID).currentText(), QStringLiteral("TRELVO_11g"));
        QVERIFY(page.Item<QRadioButton>(Page::IDC_WPA_PSK).isChecked());
        const CVexaEdit& passphrase = page.Item<CVexaEdit>(Page::IDC_PASSPHRASE);
        QCOMPARE(passphrase.text(), shown);
        QCOMPARE(passphrase.echoMode(), QLineEdit::Password);
    }
};

RX40_UI_TEST(SettingsPageTest)
#include "SettingsPageTest.moc"
