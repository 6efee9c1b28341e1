// The custom controls: the key field, the icon meter, the transparent
// bitmap, and the help text reader.
#include "UiTest.h"

#include "ui/CIconProgress.h"
#include "ui/CStaticBitmap.h"
#include "ui/CVexaEdit.h"
#include "ui/RtfReader.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

// The Focus helper shows and activates the window before calling setFocus, because a widget
// reports hasFocus only while its window is the active one.
class ControlsTest : public QObject {
    Q_OBJECT

    static void Focus(QWidget& widget)
    {
        widget.show();
        widget.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&widget));
        widget.setFocus();
        QVERIFY(widget.hasFocus());
    }

private slots:
    void hexFieldRefusesOtherCharactersWithABeep()
    {
        CVexaEdit edit;
        Focus(edit);
        QSignalSpy refused(&edit, &CVexaEdit::CharacterRefused);
        // 'G' is not a hex digit, so it is dropped with one CharacterRefused signal, while the
        // digits on either side are kept.
        QTest::keyClicks(&edit, QStringLiteral("12G4"));
        QCOMPARE(edit.text(), QStringLiteral("124"));
        QCOMPARE(edit.AcceptedText(), QStringLiteral("124"));
        QCOMPARE(refused.count(), 1);
    }

    void programTextIsFilteredButShownAsSet()
    {
        CVexaEdit edit;
        // Text set by the program skips the key filter and is shown unchanged. AcceptedText keeps
        // only the part before the first refused character, so "12zz34" gives "12".
        edit.setText(QStringLiteral("12zz34"));
        QCOMPARE(edit.AcceptedText(), QStringLiteral("12"));
        QCOMPARE(edit.text(), QStringLiteral("12zz34"));
    }

    void maskedFieldSelectsAllOnFocusAndStaysMaskedWhenTyped()
    {
        CVexaEdit edit;
        // SetAnyText(true) lets letters and the space through the filter, which the masked secret
        // needs.
        edit.SetAnyText(true);
        edit.setEchoMode(QLineEdit::Password);
        edit.setText(QStringLiteral("old secret"));
        Focus(edit);
        QCOMPARE(edit.selectedText(), QStringLiteral("old secret"));
        // The whole-text selection made on focus must survive End, so that the typing below
        // replaces all of the old secret.
        QTest::keyClick(&edit, Qt::Key_End);
        QCOMPARE(edit.selectedText(), QStringLiteral("old secret"));
        QTest::keyClicks(&edit, QStringLiteral("new"));
        QCOMPARE(edit.text(), QStringLiteral("new"));
        QCOMPARE(edit.AcceptedText(), QStringLiteral("new"));
        QVERIFY(edit.IsMasked());
    }

    void meterLaysOutCellsAndCountsLitOnes()
    {
        CIconProgress meter;
        meter.resize(112, 28);
        meter.Create(130, 173, 129, 13, Qt::black, 0);
        QCOMPARE(meter.SlotCount(), 8); // 16 + 13 x 8 reaches 112
        QCOMPARE(meter.FirstCell(), QPoint(2, 6));
        // Positions above the range light as many cells as the top does: 150 lights 8, the same as
        // 100.
        const std::pair<int, int> positions[] = {{100, 8}, {50, 3}, {0, 0}, {150, 8}};
        for (const auto& [position, lit] : positions) {
            meter.SetPos(position);
            QCOMPARE(meter.LitCount(), lit);
        }
        // A negative position is not clamped the way one above the range is, and LitCount reports
        // it as -1.
        meter.SetPos(-1);
        QCOMPARE(meter.LitCount(), -1);
        meter.SetPos(60);
        // Narrowing the range clamps the stored position: 60 becomes the new top, 40, and all 8
        // cells are lit.
        meter.SetRange(0, 40);
        QCOMPARE(meter.Pos(), 40);
        QCOMPARE(meter.LitCount(), 8);
    }

    void transparentBitmapLetsTheBackgroundShowThroughWhite()
    {
        QWidget page;
        page.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::red);
        page.setPalette(palette);
        page.resize(225, 32);
        CStaticBitmap banner(&page);
        banner.setGeometry(0, 0, 225, 32);
        banner.SetBitmap(140);
        QCOMPARE(page.grab().toImage().pixelColor(0, 0), QColor(Qt::white));
        // The same bitmap drawn with white as its transparent colour lets the page's red palette
        // show at the pixel that was white.
        banner.SetBitmapTransparent(140, Qt::white);
        QCOMPARE(page.grab().toImage().pixelColor(0, 0), QColor(Qt::red));
    }

    void rtfReaderKeepsParagraphsFormatsAndEscapes()
    {
        const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                               "\\fs20\\b Bold\\b0  and \\i italic\\i0\\par"
                               "{\\fs40\\cf1 Caf\\'e9 \\u8364? \\{x\\}}\\line end\\par}";
        QTextDocument document;
        QVERIFY(RtfReader::Read(rtf, document));
        const QTextBlock first = document.begin();
        QCOMPARE(first.text(), QStringLiteral("Bold and italic"));
        const QTextBlock second = first.next();
        QCOMPARE(second.text(), QString::fromUtf8("Caf\u00e9 \u20ac {x}\u2028end"));

        const auto formatAt = [&](int position) {
            QTextCursor cursor(&document);
            // QTextCursor::charFormat returns the format of the character before the cursor, hence
            // the +1.
            cursor.setPosition(position + 1);
            return cursor.charFormat();
        };
        QCOMPARE(formatAt(0).fontWeight(), int(QFont::Bold));
        QCOMPARE(formatAt(0).fontPointSize(), 10.0);
        // Index 5 is the 'a' of "and", the first character after \b0. Index 9 is the 'i' of
        // "italic".
        QCOMPARE(formatAt(5).fontWeight(), int(QFont::Normal));
        QVERIFY(formatAt(9).fontItalic());
        const QTextCharFormat big = formatAt(second.position());
        QCOMPARE(big.fontPointSize(), 20.0);
        QCOMPARE(big.foreground().color(), QColor(255, 0, 0));
        const int end = second.position() + static_cast<int>(second.text().indexOf(QStringLiteral("end")));
        QCOMPARE(formatAt(end).foreground().style(), Qt::NoBrush); // the group's colour ended with it
    }

    void rtfReaderRefusesOtherText()
    {
        QTextDocument document;
        // Text without the RTF header is refused, and the document is left empty.
        QVERIFY(!RtfReader::Read("plain words", document));
        QVERIFY(document.isEmpty());
    }
};

RX40_UI_TEST(ControlsTest)
#include "ControlsTest.moc"
