#include <gtest/gtest.h>

#include "gateway/supervisor/agent_key.h"

namespace {

TEST(AgentKey, FoldsAsciiCaseAndDropsCombiningMarksOnly) {
  struct Case {
    const char* id;
    const char* key;
  };
  const Case cases[] = {
      {"Agent-A", "agent-a"},
      {"Zo\u00EB", "zo\u00EB"},                    // precomposed letter stays
      {"e\u0308", "e"},                            // combining diaeresis dropped
      {"\u00C4BC", "\u00C4bc"},                    // non-ASCII capital keeps its case
      {"\u0301\u1AB0\u1DC0\u20D0\uFE20", ""},      // one mark of each block
      {"a\u036F\u1AFF\u1DFF\u20FF\uFE2Fb", "ab"},  // last of each block
      {"a\u02FF\u0370b", "a\u02FF\u0370b"},        // just outside the first block
      {"\u5C0F\u660E", "\u5C0F\u660E"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(gateway::nfc_fold_key(c.id), c.key) << c.id;
}

}  // namespace
