/*
 * Finds which users listen on a port by scanning the text of the kernel's socket tables. Each row
 * passes through filters for state, port and address, and a row whose fields cannot be read is
 * skipped, so an empty result means that no matching row was found. The user ids are gathered over
 * both tables without removing duplicates.
 */
#include "gateway/connection/port_owner.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace gateway::connection {
namespace {

constexpr std::string_view kListen = "0A";

// A table address ("0100007F" or 32 hex digits, each 32-bit word in host byte order, which is
// little-endian here) that a connection to 127.0.0.1 or ::1 reaches.
bool reaches_loopback(std::string_view hex) {
  const auto all = [&](std::string_view part, char c) { return part.find_first_not_of(c) == part.npos; };
  if (hex.size() == 8) return all(hex, '0') || hex.substr(6, 2) == "7F";           // 0.0.0.0 or 127/8
  if (hex.size() != 32) return false;
  if (all(hex, '0')) return true;                                                    // ::
  if (hex == "00000000000000000000000001000000") return true;                        // ::1
  return hex.substr(0, 24) == "0000000000000000FFFF0000" && (hex.substr(30, 2) == "7F" || all(hex.substr(24), '0'));
}

}  // namespace

std::vector<unsigned> listener_uids_in_table(std::string_view table, unsigned short port) {
  std::vector<unsigned> uids;
  std::istringstream lines{std::string(table)};
  std::string line;
  std::getline(lines, line);  // the heading
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid;
    if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid)) continue;
    if (state != kListen) continue;
    const auto colon = local.find(':');
    if (colon == std::string::npos) continue;
    unsigned local_port = 0, owner = 0;
    const std::string_view port_hex = std::string_view(local).substr(colon + 1);
    // The port is hexadecimal with its digits in normal order, unlike the address: 8080 appears as
    // "1F90".
    if (std::from_chars(port_hex.data(), port_hex.data() + port_hex.size(), local_port, 16).ec != std::errc{}) continue;
    if (local_port != port || !reaches_loopback(std::string_view(local).substr(0, colon))) continue;
    if (std::from_chars(uid.data(), uid.data() + uid.size(), owner).ec != std::errc{}) continue;
    uids.push_back(owner);
  }
  return uids;
}

std::vector<unsigned> listener_uids(unsigned short port, const std::filesystem::path& net_dir) {
  std::vector<unsigned> uids;
  for (const char* table : {"tcp", "tcp6"}) {
    std::ifstream in(net_dir / table);
    if (!in) continue;
    std::ostringstream text;
    text << in.rdbuf();
    for (unsigned uid : listener_uids_in_table(text.str(), port)) uids.push_back(uid);
  }
  return uids;
}

}  // namespace gateway::connection
