// The program's user-visible texts, by number, shared by the window and rx40ctl.
#pragma once

// The text of a string-table entry; empty for a number with no text.
const char* LoadString(int id);

// Entries named in code.
constexpr int IDS_WINDOW_TITLE = 11;
constexpr int IDS_MX10_HARDWARE_ID = 50;
