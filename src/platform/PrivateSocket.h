// Local (Unix) stream sockets that only their owner may reach: the socket file
// is made with mode 0600 whatever the umask, and a server can tell whether a
// client runs as the same user (or root).
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

// A non-blocking listening socket at path (a stale file there is replaced);
// -1 with the reason in error when it cannot be made.
int ListenPrivately(const std::filesystem::path& path, int backlog, std::string& error);

// Whether a client of user peer may use a server run by user self: the same user, or root.
bool IsPeerAllowed(uid_t peer, uid_t self);

// The user of the process at the other end of a connected socket, if it can be told.
std::optional<uid_t> PeerUser(int connection);

// Whether the client at the other end of a connected socket may use this process's server.
bool IsPeerOfThisUser(int connection);
