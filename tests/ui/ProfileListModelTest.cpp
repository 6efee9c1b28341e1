// The saved profiles as the Settings page's rows: "Default" first, the
// profiles in the manager's order without the unnamed and default-named
// ones, their network names and statuses, and the way back to the manager.
#include "ModelChecks.h"
#include "TempMachineRoot.h"
#include "UiTest.h"

#include "profiles/CNICProfileManager.h"
#include "ui/ProfileListModel.h"

#include <QTest>

namespace {

// A profile to save, given only by its name and its network name; every other field keeps its
// default.
struct Saved {
    const char* name;
    const char* ssid;
};

// Each row as its manager index followed by the row's data from uitest::RowData, so one comparison
// checks both which profile a row stands for and what it shows; the Default row's index is -1.
QList<QVariantList> Rows(const ProfileListModel& model)
{
    QList<QVariantList> rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows << (QVariantList{model.ProfileIndex(row)} + uitest::RowData(model, row));
    return rows;
}

} // namespace

class ProfileListModelTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TempMachineRoot> root;
    std::unique_ptr<CNICProfileManager> manager;
    std::unique_ptr<ProfileListModel> model;

    // The manager lists the profiles in the order given.
    void Save(std::initializer_list<Saved> profiles)
    {
        // Going through the list backwards and adding each profile with -1 yields the order as
        // written, as the expected indexes below show: "Home" at 0, "Roaming" at 3, "default" at
        // 5.
        for (auto saved = std::rbegin(profiles); saved != std::rend(profiles); ++saved) {
            CNICProfile profile;
            profile.ProfileName = saved->name;
            profile.SSID = saved->ssid;
            manager->AddOrReplace(profile, -1);
        }
    }

private slots:
    // The machine root is made before the manager, so the store the manager opens lies inside a
    // root that is fresh for each test.
    void init()
    {
        root = std::make_unique<TempMachineRoot>();
        manager = std::make_unique<CNICProfileManager>();
        manager->Initialize(ProfileStorePath("RX40", "Test Adapter"));
        model = std::make_unique<ProfileListModel>();
        uitest::WatchModel(*model);
    }
    // Torn down in reverse of init, the root last.
    void cleanup()
    {
        model.reset();
        manager.reset();
        root.reset();
    }

    void defaultComesFirstThenTheNamedProfilesInOrder()
    {
        // Of the six, indexes 1, 2 and 4 are left out: the unnamed one and, by the expected rows,
        // the ones under the names at 2 and 4. "default" in lower case at 5 stays in the list.
        Save({{"Home", "HomeNet"},
              {"", "Unnamed"},
              {"0123456789-vexard2", "TRELVO_11g"},
              {"Roaming", "ANY"},
              {"Default", "Elsewhere"},
              {"default", "LowerCase"}});
        // Statuses are set on the manager's profiles before the refresh, so the rows show them; a
        // profile left alone shows ProfileStatusNone, and the SSID "ANY" is shown as the Any text.
        manager->GetProfile(0).Status = ProfileStatusAssociated;
        manager->GetProfile(3).Status = ProfileStatusInRange;
        model->Refresh(*manager);
        const QList<QVariantList> expected{
            {-1, "Default", {}, {}},
            {0, "Home", "HomeNet", int(ProfileStatusAssociated)},
            {3, "Roaming", "Any (First available network)", int(ProfileStatusInRange)},
            {5, "default", "LowerCase", int(ProfileStatusNone)},
        };
        QCOMPARE(Rows(*model), expected);
    }

    void anEmptyManagerListsDefaultAlone()
    {
        // With nothing saved, Default is the only row, and it maps to no manager index.
        model->Refresh(*manager);
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->data(model->index(0, ProfileListModel::ColumnName)).toString(), QStringLiteral("Default"));
        QCOMPARE(model->ProfileIndex(0), -1);
    }

    // The rows stay as taken until the next refresh.
    void aRefreshFollowsTheManager()
    {
        Save({{"Home", "HomeNet"}, {"Work", "Office"}});
        model->Refresh(*manager);
        // The deletion happens after the refresh, so the model still has Default, Home and Work;
        // only the next refresh drops Home, and Work then carries index 0.
        manager->Delete(manager->GetProfile(0));
        QCOMPARE(model->rowCount(), 3);
        model->Refresh(*manager);
        QCOMPARE(Rows(*model), (QList<QVariantList>{{-1, "Default", {}, {}}, {0, "Work", "Office", 0}}));
    }
};

RX40_UI_TEST(ProfileListModelTest)
#include "ProfileListModelTest.moc"
