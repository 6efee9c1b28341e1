// An adapter's saved profiles as the Settings page lists them: "Default"
// first, standing for the built-in default profile, then every saved
// profile in the manager's order except those without a name or named as
// the default is. Columns: the name, the network name ("ANY" shown as "Any
// (First available network)") and the status the automatic selection gave
// the profile (an EProfileStatus number). The rows are taken at a refresh.
#pragma once
#include "ui/RowTableModel.h"

#include <QString>

#include <string>

class CNICProfileManager;

struct ProfileRow {
    int profileIndex; // in the profile manager; -1 for "Default"
    QString name;
    QString network;
    int status;
};

class ProfileListModel : public RowTableModel<ProfileRow, 3> {
public:
    enum Column { ColumnName, ColumnNetwork, ColumnStatus };

    using RowTableModel::RowTableModel;

    void Refresh(CNICProfileManager& profiles);
    // The profile manager's index of the profile on a row; -1 for the "Default" row.
    int ProfileIndex(int row) const { return RowAt(row).profileIndex; }

protected:
    QVariant Cell(const ProfileRow& row, int column) const override;

private:
    static bool IsListed(const std::string& name);
};
