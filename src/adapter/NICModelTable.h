// The table of supported hardware ids and their model codes, filled at
// start-up as the models are registered (ModelRegistry), and the choice of a
// model for an adapter key.
#pragma once
#include <string>
#include <vector>

struct NICEnumerateInfo {
    int modelCode = 0;
    std::string hardwareId;
    std::string description;
    std::string description2;
};

class NICModelTable {
public:
    static bool RegisterModel(const std::string& hardwareId, int modelCode, const std::string& description = {},
                              const std::string& description2 = {});
    // Index of the record with that id (letter case ignored), or -1.
    static int FindModel(const std::string& hardwareId);
    // The model code for an adapter key: 1 when the key is unusable, 0 when not supported.
    static int SelectModel(const std::string& adapterKey);
    static const std::vector<NICEnumerateInfo>& Records();
    static void Clear();
};
