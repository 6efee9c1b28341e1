// Direct looks at the values the profile code stored, and plain writes of
// values as an earlier store may hold them.
#pragma once
#include "profiles/CRegistry.h"

#include <cstdint>
#include <string>
#include <vector>

class StoredValueProbe {
public:
    // ForWriting creates the key when it is missing.
    enum Mode { ForReading, ForWriting };

    explicit StoredValueProbe(const std::string& keyPath, Mode mode = ForReading, HKEY root = HKEY_CURRENT_USER)
    {
        registry_.SetRoot(root);
        exists_ = registry_.Open(keyPath, mode == ForWriting);
    }

    bool KeyExists() const { return exists_; }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        registry_.ListValues(names);
        return names;
    }
    bool Has(const std::string& name) { return registry_.ValueExists(name); }
    std::string Text(const std::string& name) { return registry_.ReadText(name); }
    std::int32_t Number(const std::string& name) { return registry_.ReadNumber(name); }
    StoredValueProbe& Put(const std::string& name, std::int32_t value)
    {
        registry_.WriteNumber(name, value);
        return *this;
    }
    StoredValueProbe& Put(const std::string& name, const std::string& text)
    {
        registry_.WriteText(name, text);
        return *this;
    }
    StoredValueProbe& Put(const std::string& name, const char* text) { return Put(name, std::string(text)); }

private:
    CRegistry registry_;
    bool exists_ = false;
};
