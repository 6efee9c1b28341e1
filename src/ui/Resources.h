// The program's resources, compiled in: pictures by resource number and the
// help files by name.
#pragma once
#include <QByteArray>
#include <QIcon>
#include <QPixmap>
#include <QStringList>

// Icons.
constexpr int IDI_METER_UNLIT = 129;
constexpr int IDI_METER_LIT = 130;
constexpr int IDI_METER_MARKER = 173;
constexpr int IDR_MAINFRAME = 147; // also the tray picture for a good signal
constexpr int IDI_TRAY_GOOD = 147;
constexpr int IDI_TRAY_WEAK = 148;
constexpr int IDI_TRAY_NONE = 149;
// The network list's pictures, 16 x 16.
constexpr int IDI_INFRASTRUCTURE_NETWORK = 137;
constexpr int IDI_AD_HOC_NETWORK = 138;
// Bitmaps.
constexpr int IDB_STATUS_BACKGROUND = 131;
constexpr int IDB_LINK_UP_INFRASTRUCTURE = 132;
constexpr int IDB_LINK_UP_AD_HOC = 133;
constexpr int IDB_LINK_UP_SECURED = 134;
constexpr int IDB_LINK_UP_OPEN = 135;
constexpr int IDB_BANNER = 140;
constexpr int IDB_LINK_DOWN_PRIVACY = 167;
constexpr int IDB_LINK_DOWN_OPEN = 168;
constexpr int IDB_LINK_DOWN = 169;
constexpr int IDB_VALIDATE_SETTINGS = 172;

namespace resources {

// Registers the compiled-in resources (they live in a static library).
void Init();
QPixmap Bitmap(int id);
QIcon Icon(int id);
// A string-table entry.
QString Text(int id);
// A string-table entry with each "%s" or "%d" replaced by the next argument.
QString Format(int id, const QStringList& arguments);
// A help file's bytes; empty when there is none of that name.
QByteArray HelpFile(const QString& name);

} // namespace resources
