// The save-changes prompt (its answers by button and keyboard) and the
// "Validate Settings..." splash (its reveal, the wait, the focus afterwards)
// on a virtual clock.
#include "DialogAdapter.h"
#include "UiTest.h"

#include "ui/CDlgPopShow.h"
#include "ui/CDlgValidate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// The window the splash disables, with a control to take the focus afterwards.
struct MainWindow {
    MainWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(profileList);
        layout->addWidget(new QLineEdit);
        window.resize(300, 200);
    }
    QWidget window;
    QLineEdit* profileList = new QLineEdit;
};

// The offscreen platform has no window shapes and says so at every step of
// the reveal; the test drops that one message.
class QuietAboutMasks {
public:
    QuietAboutMasks() { previous_ = qInstallMessageHandler(&Filter); }
    ~QuietAboutMasks() { qInstallMessageHandler(previous_); }

private:
    static void Filter(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (!message.contains(QStringLiteral("does not support setting window masks")))
            previous_(type, context, message);
    }
    static inline QtMessageHandler previous_ = nullptr;
};

} // namespace

class ValidateDialogsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QuietAboutMasks> quiet_;

private slots:
    // Inside the test run, in front of the test library's own message handler.
    void initTestCase() { quiet_ = std::make_unique<QuietAboutMasks>(); }
    void cleanupTestCase() { quiet_.reset(); }

    void promptAsksWithItsTextAndAnswersSaveOrDiscard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("result");
        QTest::newRow("Alt+S saves") << int(Qt::Key_S) << int(Qt::AltModifier) << 1;
        QTest::newRow("Alt+G cancels the changes") << int(Qt::Key_G) << int(Qt::AltModifier) << 2;
        QTest::newRow("Enter is Save") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
        QTest::newRow("Escape cancels the changes") << int(Qt::Key_Escape) << int(Qt::NoModifier) << 2;
    }
    void promptAsksWithItsTextAndAnswersSaveOrDiscard()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, result);
        CDlgValidate prompt;
        QVERIFY(uitest::ShowActive(prompt));
        QStringList texts;
        for (const QLabel* label : prompt.findChildren<QLabel*>())
            texts << label->text();
        QVERIFY(texts.contains(QStringLiteral("You made changes to your settings.Do you want\nto save them?")));
        QCOMPARE(prompt.SaveButton().text(), QStringLiteral("&Save"));
        QCOMPARE(prompt.DiscardButton().text(), QStringLiteral("Cancel chan&ges"));
        QTest::keyClick(&prompt, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(!prompt.isVisible()); // a mnemonic clicks with a short animation
        QCOMPARE(prompt.result(), result);
    }

    void splashRevealsFromTheCentreThenWaitsAndGivesTheFocusBack()
    {
        uitest::DialogAdapter f(0, 0, "US"); // the virtual clock
        MainWindow main;
        QVERIFY(uitest::ShowActive(main.window));
        CDlgPopShow splash(&main.window);
        splash.SetFocusTarget([&main] { return main.profileList; });
        QVERIFY(!splash.isVisible());
        splash.ShowSplash();
        // 236 x 90: 23 steps, starting 6 x 44 around the centre (118, 45).
        QCOMPARE(splash.Steps(), 23);
        QCOMPARE(splash.VisibleRect(), QRect(115, 23, 6, 44));
        QCOMPARE(splash.mask().boundingRect(), QRect(115, 23, 6, 44));
        QVERIFY(splash.isVisible() && splash.IsRevealing());
        QVERIFY(!main.window.isEnabled());

        f.clock.Advance(3);
        QCOMPARE(splash.VisibleRect(), QRect(110, 22, 16, 46));
        splash.ShowSplash(); // ignored while revealing
        QCOMPARE(splash.VisibleRect(), QRect(110, 22, 16, 46));
        f.clock.Advance(22 * 3);
        QCOMPARE(splash.TicksDone(), 23);
        QCOMPARE(splash.VisibleRect(), QRect(0, 0, 236, 90));
        f.clock.Advance(3);
        QVERIFY(splash.IsHolding());
        f.clock.Advance(1499);
        QVERIFY(splash.isVisible());
        QVERIFY(!main.window.isEnabled());
        f.clock.Advance(1);
        QVERIFY(!splash.isVisible() && !splash.IsRevealing());
        QVERIFY(main.window.isEnabled());
        QTRY_COMPARE(QApplication::focusWidget(), main.profileList);

        splash.ShowSplash(); // and again on the next apply
        QCOMPARE(splash.VisibleRect(), QRect(115, 23, 6, 44));
        QVERIFY(!main.window.isEnabled());
    }

    void splashWithoutAFocusTargetFocusesTheMainWindow()
    {
        uitest::DialogAdapter f(0, 0, "US");
        MainWindow main;
        main.window.setFocusPolicy(Qt::StrongFocus);
        QVERIFY(uitest::ShowActive(main.window));
        main.profileList->setFocus();
        CDlgPopShow splash(&main.window);
        splash.SetFocusTarget([]() -> QWidget* { return nullptr; });
        splash.ShowSplash();
        f.clock.Advance(24 * 3 + 1500);
        QVERIFY(!splash.isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), &main.window);
    }

    void splashDestroyedWhileRevealingLeavesTheMainWindowUsable()
    {
        uitest::DialogAdapter f(0, 0, "US");
        MainWindow main;
        auto splash = std::make_unique<CDlgPopShow>(&main.window);
        splash->ShowSplash();
        f.clock.Advance(30);
        QVERIFY(!main.window.isEnabled());
        splash.reset();
        QVERIFY(main.window.isEnabled());
        f.clock.Advance(2000); // no timer of the splash is left to fire
        QVERIFY(main.window.isEnabled());
    }
};

RX40_UI_TEST(ValidateDialogsTest)
#include "ValidateDialogsTest.moc"
