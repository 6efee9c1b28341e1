// The folder that plays the machine: registry database, system directory,
// certificate stores and run-time sockets. Taken from RX40_ROOT, else
// $XDG_DATA_HOME/rx40, else ~/.local/share/rx40; created on first use, the
// root, certs/ and run/ readable by their owner only (tightened if they exist).
#pragma once
#include <filesystem>
#include <string>

class MachineRoot {
public:
    // The root folder, created with its subfolders when missing.
    static const std::filesystem::path& Path();
    // Points the process at another root (tests); the registry reopens on next use.
    static void Use(const std::filesystem::path& root);
    // Bumped every time the root changes, so dependents can notice.
    static unsigned Generation();

    static std::filesystem::path RegistryFile() { return Path() / "registry.db"; }
    static std::filesystem::path SystemDirectory() { return Path() / "system32"; }
    static std::filesystem::path DriversDirectory() { return Path() / "system32" / "drivers"; }
    static std::filesystem::path CertificateStore(const std::string& name) { return Path() / "certs" / name; }
    static std::filesystem::path RunDirectory() { return Path() / "run"; }
};
