// The band tag shown after a channel number: "(B)", "(G)", "(A)", "(T)" or
// empty, from a scan entry's band bits (the first of 802.11b, g, a and turbo
// that is set).
#pragma once
#include <QString>

#include <cstdint>

QString BandTag(std::uint32_t band);
