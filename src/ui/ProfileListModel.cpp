#include "ui/ProfileListModel.h"

#include "profiles/CNICProfileManager.h"
#include "ui/Resources.h"

namespace {

constexpr int StringAnyNetwork = 14;
constexpr int StringDefault = 17;
constexpr int StringAny = 22;

QString NetworkText(const std::string& ssid)
{
    const QString text = QString::fromStdString(ssid);
    return text == resources::Text(StringAny) ? resources::Text(StringAnyNetwork) : text;
}

} // namespace

ProfileListModel::ProfileListModel(QObject* parent) : QAbstractTableModel(parent) {}

bool ProfileListModel::IsListed(const std::string& name)
{
    return !name.empty() && QString::fromStdString(name) != resources::Text(StringDefault)
        && name != CNICProfile::kDefaultProfileName;
}

void ProfileListModel::Refresh(CNICProfileManager& profiles)
{
    beginResetModel();
    rows_.assign(1, Row{-1, resources::Text(StringDefault), {}, ProfileStatusNone});
    for (int index = 0; index < profiles.Count(); ++index) {
        const CNICProfile& profile = profiles.GetProfile(index);
        if (IsListed(profile.ProfileName))
            rows_.push_back({index, QString::fromStdString(profile.ProfileName), NetworkText(profile.SSID), profile.Status});
    }
    endResetModel();
}

int ProfileListModel::ProfileIndex(int row) const { return rows_.at(static_cast<std::size_t>(row)).profileIndex; }

int ProfileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ProfileListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ProfileListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::DisplayRole)
        return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    if (index.column() == ColumnName)
        return row.name;
    if (row.profileIndex < 0)
        return {};
    return index.column() == ColumnNetwork ? QVariant(row.network) : QVariant(row.status);
}
