// Table models under test: what they show, row by row, for comparing with a
// table of cases, and Qt's checks of their signals and indexes throughout.
#pragma once
#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QVariantList>

namespace uitest {

// Fails the running test whenever the model breaks the item model rules; lives as long as the model.
inline void WatchModel(QAbstractItemModel& model)
{
    new QAbstractItemModelTester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest, &model);
}

inline QVariantList RowData(const QAbstractItemModel& model, int row)
{
    QVariantList cells;
    for (int column = 0; column < model.columnCount(); ++column)
        cells << model.data(model.index(row, column));
    return cells;
}

} // namespace uitest
