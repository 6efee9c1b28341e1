// A stored value of a profile as one line of a listing: its registry name and
// its value as text. Secrets are marked so that a listing can hide them.
#pragma once
#include <string>
#include <vector>

struct ListedValue {
    std::string name;
    std::string text;
    bool secret = false;
};

using ValueListing = std::vector<ListedValue>;
