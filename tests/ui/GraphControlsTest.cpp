// The Statistics page's two graphs, drawn offscreen and read back pixel by
// pixel where a fault would show: the LED bar's lit rows for a value, the
// line graph's newest point, its point limit and its scrolling grid.
#include "UiTest.h"

#include "ui/CLedBar.h"
#include "ui/CWaveLine.h"
#include "ui/Resources.h"

#include <QImage>
#include <QTest>

#include <cstdlib>

namespace {

const QColor Black(0, 0, 0);
const QColor GridGreen(0, 125, 0);
const QColor LineGreen(0, 200, 0);

// A cell's colour on screen: its bitmap's top row.
QColor CellColour(int bitmap) { return resources::Bitmap(bitmap).toImage().pixelColor(0, 0); }

QString Describe(const QRect& rect)
{
    return QStringLiteral("drawn in %1,%2 to %3,%4")
        .arg(rect.left())
        .arg(rect.top())
        .arg(rect.right())
        .arg(rect.bottom());
}

QColor PixelAt(QWidget& widget, int x, int y) { return widget.grab().toImage().pixelColor(x, y); }

// The rows of the line graph's column x that carry the line's colour.
QList<int> LineRows(CWaveLine& graph, int x)
{
    const QImage image = graph.grab().toImage();
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(x, y) == LineGreen)
            rows << y;
    return rows;
}

} // namespace

class GraphControlsTest : public QObject {
    Q_OBJECT

private slots:
    // A bar of 40 x 120 pixels has (120 - 24) / 3 = 32 rows, 2 pixels high
    // every 3 from y = 5; columns of (40 - 2 x 7 - 2) / 2 = 12 pixels at x = 7 and 21.
    void ledBarLightsRowsFromTheBottom_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("unlitRows");
        QTest::newRow("0") << 0 << 0 << 32;
        QTest::newRow("50") << 50 << 50 << 16;
        QTest::newRow("75") << 75 << 75 << 8;
        QTest::newRow("100 keeps one unlit row") << 100 << 100 << 1;
        QTest::newRow("above 100") << 130 << 100 << 1;
        QTest::newRow("below 0") << -7 << 0 << 32;
    }
    void ledBarLightsRowsFromTheBottom()
    {
        QFETCH(int, value);
        QFETCH(int, shown);
        QFETCH(int, unlitRows);
        CLedBar bar;
        bar.resize(40, 120);
        bar.SetValue(value);
        QCOMPARE(bar.Value(), shown);
        const QImage image = bar.grab().toImage();
        const QColor unlit = CellColour(139);
        const QColor lit = CellColour(143);
        for (int x : {7, 12, 18, 21, 32}) {
            QCOMPARE(image.pixelColor(x, 5), unlit);
            QCOMPARE(image.pixelColor(x, 5 + 3 * (unlitRows - 1)), unlit);
            QCOMPARE(image.pixelColor(x, 5 + 3 * (unlitRows - 1) + 2), Black); // the gap below a row
            if (unlitRows < 32) {
                QCOMPARE(image.pixelColor(x, 5 + 3 * unlitRows), lit);
                QCOMPARE(image.pixelColor(x, 5 + 3 * 31), lit);
            }
        }
        for (int x : {6, 19, 20, 33}) // margins and the gap between the columns
            QCOMPARE(image.pixelColor(x, 5 + 3 * 31), Black);
    }

    // The value is written in the text colour, centred and bottom-aligned in
    // the band from 80 - 19 to 80 - 4, narrowed by the column width (15) on
    // both sides; the last row of cells ends at 5 + 3 x 17 + 2.
    void ledBarWritesItsValueBelowTheCells()
    {
        CLedBar bar;
        bar.resize(56, 80);
        bar.SetValue(42);
        const QImage image = bar.grab().toImage();
        QRect written;
        bool inTextColour = false;
        for (int y = 58; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel != Black)
                    written |= QRect(x, y, 1, 1);
                inTextColour = inTextColour || pixel == QColor(88, 203, 76);
            }
        }
        QVERIFY(inTextColour);
        QVERIFY2(QRect(QPoint(15, 61), QPoint(40, 75)).contains(written), qPrintable(Describe(written)));
        QVERIFY2(std::abs(written.center().x() - 28) <= 1 && written.bottom() >= 75 - 4, qPrintable(Describe(written)));
    }

    void ledBarResetClearsTheLevel()
    {
        CLedBar bar;
        bar.resize(40, 120);
        bar.SetValue(90);
        bar.Reset();
        QCOMPARE(bar.Value(), 0);
        QCOMPARE(PixelAt(bar, 12, 5 + 3 * 31), CellColour(139));
    }

    void lineGraphPlotsValuesAsHeights_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("height");
        QTest::newRow("0 at 4 percent") << 0 << 4;
        QTest::newRow("50") << 50 << 54;
        QTest::newRow("95 at the top") << 95 << 99;
        QTest::newRow("100 at 99 percent") << 100 << 99;
        QTest::newRow("-4 at the bottom") << -4 << 1;
        QTest::newRow("-30 at the bottom") << -30 << 1;
    }
    void lineGraphPlotsValuesAsHeights()
    {
        QFETCH(int, value);
        QFETCH(int, height);
        CWaveLine graph;
        graph.resize(300, 100);
        graph.AddValue(value);
        QCOMPARE(graph.History(), (std::deque<int>{0, height})); // a first value starts from a zero point
        graph.AddValue(value);
        QCOMPARE(graph.History(), (std::deque<int>{0, height, height}));
    }

    // The newest point at the right edge, drawn flat for 3 pixels at its height.
    void lineGraphDrawsTheNewestPointAtTheRightEdge_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("y");
        QTest::newRow("50: 100 - 54") << 50 << 46;
        QTest::newRow("20: 100 - 24") << 20 << 76;
        QTest::newRow("100: 100 - 99") << 100 << 1;
    }
    void lineGraphDrawsTheNewestPointAtTheRightEdge()
    {
        QFETCH(int, value);
        QFETCH(int, y);
        CWaveLine graph;
        graph.resize(300, 100);
        graph.AddValue(80);
        graph.AddValue(value);
        const QList<int> rows = LineRows(graph, 298);
        QVERIFY2(!rows.isEmpty(), "no line at the right edge");
        const QString drawn = QStringLiteral("rows %1 to %2").arg(rows.front()).arg(rows.back());
        QVERIFY2(rows.front() >= y - 1 && rows.back() <= y, qPrintable(drawn));
    }

    void lineGraphKeepsAsManyPointsAsItsWidthShows()
    {
        CWaveLine graph;
        graph.resize(300, 100);
        for (int i = 0; i < 150; ++i)
            graph.AddValue(i % 100);
        graph.grab();
        QCOMPARE(graph.History().size(), std::size_t{100});
        QCOMPARE(graph.History().back(), CWaveLine::PlottedHeight(149 % 100));
    }

    // Hidden graphs are never painted; they still keep a bounded history.
    void lineGraphKeepsBoundedHistoryWhileNeverPainted()
    {
        CWaveLine graph;
        graph.resize(300, 100);
        for (int i = 0; i < 5000; ++i)
            graph.AddValue(50);
        QVERIFY(graph.History().size() <= 3840 / 3);
    }

    // The vertical grid lines move 3 pixels left per value, back to 12 after 3.
    void lineGraphGridScrollsWithTheValues()
    {
        CWaveLine graph;
        graph.resize(120, 60);
        const int offsets[] = {9, 6, 3, 12, 9};
        for (int offset : offsets) {
            graph.AddValue(0);
            QCOMPARE(graph.GridOffset(), offset);
            const QImage image = graph.grab().toImage();
            QCOMPARE(image.pixelColor(offset, 30), GridGreen);
            QCOMPARE(image.pixelColor(offset + 12, 30), GridGreen);
            QCOMPARE(image.pixelColor(offset + 1, 30), Black);
            QCOMPARE(image.pixelColor(offset + 1, 24), GridGreen); // a horizontal line
        }
        graph.Clear();
        QVERIFY(graph.History().empty());
        QCOMPARE(graph.GridOffset(), 9);
        QVERIFY(LineRows(graph, 118).isEmpty());
    }
};

RX40_UI_TEST(GraphControlsTest)
#include "GraphControlsTest.moc"
