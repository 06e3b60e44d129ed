// A dialogue with a program on a pseudo-terminal: wait for each prompt, then type its answer.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "support/pty_session.h"

namespace con::testing {

struct Exchange {
  std::string_view prompt;  // UTF-8 text the screen shows
  std::string_view keys;    // typed once it shows and the program waits
};

// Fails at the first prompt that does not come, naming it and showing the screen.
inline ::testing::AssertionResult converse(PtySession& session,
                                           std::initializer_list<Exchange> exchanges) {
  for (const Exchange& exchange : exchanges) {
    if (!session.wait_for_text(exchange.prompt)) {
      return ::testing::AssertionFailure() << "no \"" << exchange.prompt << "\" on the screen:\n"
                                           << session.screen_text();
    }
    session.send(exchange.keys);
  }
  return ::testing::AssertionSuccess();
}

}  // namespace con::testing
