// Calls deferred while the window is busy: kept in order, from any thread,
// and handed back when it is idle again; refused when it is not busy.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/work/IdleCalls.h"

namespace {

TEST(IdleCalls, KeptWhileBusyInTheOrderTheyCameAndRefusedOtherwise) {
    std::vector<std::string> made;
    EXPECT_FALSE(platform::deferWhileBusy([&made] { made.push_back("idle"); }));
    platform::beginBusy();
    EXPECT_TRUE(platform::deferWhileBusy([&made] { made.push_back("first"); }));
    std::thread worker([&made] { EXPECT_TRUE(platform::deferWhileBusy([&made] { made.push_back("from a worker"); })); });
    worker.join();
    EXPECT_TRUE(platform::deferWhileBusy([&made] { made.push_back("last"); }));
    EXPECT_TRUE(made.empty());
    for (const auto& call : platform::endBusy()) call();
    EXPECT_EQ(made, (std::vector<std::string>{"first", "from a worker", "last"}));
    EXPECT_FALSE(platform::deferWhileBusy([] {}));
    EXPECT_TRUE(platform::endBusy().empty());
}

}  // namespace
