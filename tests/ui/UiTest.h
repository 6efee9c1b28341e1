// The window's tests run as one program; each test class registers itself
// under its name, and ctest runs one class per entry.
#pragma once
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace uitest {

using Factory = std::function<std::unique_ptr<QObject>()>;

inline std::map<std::string, Factory>& Registry()
{
    static std::map<std::string, Factory> registry;
    return registry;
}

struct Registration {
    Registration(const char* name, Factory factory) { Registry()[name] = std::move(factory); }
};

} // namespace uitest

#define RX40_UI_TEST(Class) \
    static const uitest::Registration registration##Class(#Class, [] { return std::make_unique<Class>(); });
