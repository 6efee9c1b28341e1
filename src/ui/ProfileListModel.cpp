/*
 * Builds the Settings page's profile rows from a profile manager and answers each cell. Every
 * refresh starts with a fixed "Default" row, then adds each listed profile with its manager index,
 * so ProfileIndex can map a row back to its profile.
 */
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

// A name is left out when it is empty, when it equals the translated "Default" row text, or when
// it is the profile class's own default name, so the default never shows twice.
bool ProfileListModel::IsListed(const std::string& name)
{
    return !name.empty() && QString::fromStdString(name) != resources::Text(StringDefault)
        && name != CNICProfile::kDefaultProfileName;
}

void ProfileListModel::Refresh(CNICProfileManager& profiles)
{
    // Index -1 marks this row, and Cell gives it a name and nothing else.
    std::vector<ProfileRow> rows{{-1, resources::Text(StringDefault), {}, ProfileStatusNone}};
    for (int index = 0; index < profiles.Count(); ++index) {
        const CNICProfile& profile = profiles.GetProfile(index);
        if (IsListed(profile.ProfileName))
            rows.push_back({index, QString::fromStdString(profile.ProfileName), NetworkText(profile.SSID), profile.Status});
    }
    Replace(std::move(rows));
}

QVariant ProfileListModel::Cell(const ProfileRow& row, int column) const
{
    if (column == ColumnName)
        return row.name;
    if (row.profileIndex < 0)
        return {};
    return column == ColumnNetwork ? QVariant(row.network) : QVariant(row.status);
}
