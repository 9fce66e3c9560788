#pragma once
// Settings the application relies on, brought into openclaw.json before each gateway start.
// Both only add what is missing (or correct maxTokens), write only when they changed something,
// never overwrite a damaged file, and log instead of failing. Blocking (file I/O).

namespace gateway {

inline constexpr int kModelMaxTokens = 98304;

// Deletes the legacy exec-approvals.json and sets tools.exec.mode "full" where no mode or
// security is configured (creating openclaw.json when missing).
void ensure_exec_full_access();

// Fills agents.defaults.compaction defaults and gives every configured model maxTokens 98304.
void ensure_compaction_defaults();

}  // namespace gateway
