#pragma once
// Who listens on a loopback port, as the kernel's socket tables (/proc/net/tcp and tcp6) name
// the owner of each socket. The connect request carries the gateway token, so it goes only to a
// listener of our own user.
#include <filesystem>
#include <string_view>
#include <vector>

namespace gateway::connection {

// The owners (user ids) of the sockets in one socket table's text that listen on `port` at an
// address a loopback connection reaches (a loopback or wildcard address).
std::vector<unsigned> listener_uids_in_table(std::string_view table, unsigned short port);

// The same over the tables "tcp" and "tcp6" in `net_dir` (a missing table lists nothing).
std::vector<unsigned> listener_uids(unsigned short port, const std::filesystem::path& net_dir = "/proc/net");

}  // namespace gateway::connection
