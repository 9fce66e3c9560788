#pragma once
// The agent's entry in agents.entries of openclaw.json, under its agent key: recorded once, never
// changed when the agent is already known there.
#include <string>

#include "core/json.h"
#include "gateway/agents/agent_paths.h"

namespace gateway::agents {

enum class EntryOutcome {
  Written,         // the entry was added and the file written
  AlreadyThere,    // the agent is known (by its key or raw id, in entries or list); nothing changed
  WouldWrite,      // check only: the entry is missing and could be written
  NoAgentsObject,  // the file is missing, damaged, or has no `agents` object: nothing written
  RootNotObject,   // nothing written
  EntryNotObject,  // some entry is not an object: nothing written
  WriteFailed,     // the write failed (logged); the previous file is intact
};

enum class EntryMode { Write, CheckOnly };

// The object stored for a new agent: {agentDir, name, workspace}.
core::Json agent_entry(const AgentPaths& paths, const std::string& agent_name);

// Records the agent under nfc_fold_key(id) unless it is already known; logs what it did. Holds the
// openclaw.json edit lock from the read to the write. Blocking.
EntryOutcome record_agent_entry(const std::string& id, const AgentPaths& paths, const std::string& agent_name,
                                EntryMode mode = EntryMode::Write);

}  // namespace gateway::agents
