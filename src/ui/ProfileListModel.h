// An adapter's saved profiles as the Settings page lists them: "Default"
// first, standing for the built-in default profile, then every saved
// profile in the manager's order except those without a name or named as
// the default is. Columns: the name, the network name ("ANY" shown as "Any
// (First available network)") and the status the automatic selection gave
// the profile (an EProfileStatus number). The rows are taken at a refresh.
#pragma once
#include <QAbstractTableModel>

#include <string>
#include <vector>

class CNICProfileManager;

class ProfileListModel : public QAbstractTableModel {
public:
    enum Column { ColumnName, ColumnNetwork, ColumnStatus, ColumnCount };

    explicit ProfileListModel(QObject* parent = nullptr);

    void Refresh(CNICProfileManager& profiles);
    // The profile manager's index of the profile on a row; -1 for the "Default" row.
    int ProfileIndex(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        int profileIndex;
        QString name;
        QString network;
        int status;
    };
    static bool IsListed(const std::string& name);

    std::vector<Row> rows_;
};
