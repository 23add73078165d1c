// The bridge to the host's static methods: lookup by class, name and signature; missing
// methods skipped; every call recorded.
#include <gtest/gtest.h>

#include <thread>

#include "LogCapture.h"
#include "engine/NativeBridge.h"
#include "engine/RecentRecord.h"

using engine::NativeBridge;
using engine::Value;
using engine::ValueVector;

namespace {

const std::string kActivity = "org/example/game/AppActivity";

// Clears the shared bridge on both sides of a test: before it, so that counts of recorded calls
// start from zero, and after it, so that lambdas holding references to a test's locals do not stay
// registered once those locals are gone.
class NativeBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        NativeBridge::getInstance()->clear();
    }
    void TearDown() override { NativeBridge::getInstance()->clear(); }
    testing_support::LogCapture log;
};

TEST_F(NativeBridgeTest, RegisteredMethodsGetTheirArguments) {
    auto* bridge = NativeBridge::getInstance();
    ValueVector seen;
    bridge->registerMethod(kActivity, "postTwitter", "(Ljava/lang/String;Ljava/lang/String;)V",
                           [&](const ValueVector& args) {
                               seen = args;
                               return Value();
                           });
    bridge->registerMethod(kActivity, "getAppVersion", "()Ljava/lang/String;",
                           [](const ValueVector&) { return Value("1.2.3"); });
    bridge->registerMethod(kActivity, "getCount", "(I)I",
                           [](const ValueVector& args) { return Value(args.at(0).asInt() * 2); });
    bridge->registerMethod(kActivity, "isReady", "()Z", [](const ValueVector&) { return Value(true); });

    EXPECT_TRUE(bridge->getMethodInfo(kActivity, "postTwitter", "(Ljava/lang/String;Ljava/lang/String;)V"));
    // One argument is a string literal and the other a std::string; both must arrive as string
    // Values, in the order given.
    NativeBridge::callStaticVoidMethod(kActivity, "postTwitter", "(Ljava/lang/String;Ljava/lang/String;)V",
                                       "ごはん #tag", std::string("/tmp/screenshot.png"));
    EXPECT_EQ(seen, (ValueVector{Value("ごはん #tag"), Value("/tmp/screenshot.png")}));
    EXPECT_EQ(NativeBridge::callStaticStringMethod(kActivity, "getAppVersion", "()Ljava/lang/String;"), "1.2.3");
    // The lambda doubles its first argument, so 42 shows both that 21 reached it and that its
    // result came back as an int.
    EXPECT_EQ(NativeBridge::callStaticIntMethod(kActivity, "getCount", "(I)I", 21), 42);
    EXPECT_TRUE(NativeBridge::callStaticBooleanMethod(kActivity, "isReady", "()Z"));
    // Calls that find their method log nothing; the test for missing methods expects a line for
    // each call instead.
    EXPECT_TRUE(log.lines().empty());
}

// One lookup that must fail: each case differs from the single registered method in exactly one of
// the three parts.
struct MissingCase {
    const char* name;
    std::string cls, method, sig;
};
// How the case shows in test listings and failures.
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class NativeBridgeMissingTest : public NativeBridgeTest, public ::testing::WithParamInterface<MissingCase> {};

// Only an exact match of all three counts.
TEST_P(NativeBridgeMissingTest, MissingMethodIsSkippedWithEmptyResults) {
    auto* bridge = NativeBridge::getInstance();
    int called = 0;
    bridge->registerMethod(kActivity, "getAppVersion", "()Ljava/lang/String;", [&](const ValueVector&) {
        ++called;
        return Value("9");
    });
    const auto& c = GetParam();
    // The lookup alone neither logs nor records, which is why the counts below are 4 and not 5.
    EXPECT_FALSE(bridge->getMethodInfo(c.cls, c.method, c.sig));
    // The same missing method is called through all four helpers, and each gives its type's empty
    // result: an empty string, 0, false, or nothing for void. The extra arguments 3 and "x" must
    // not matter.
    EXPECT_EQ(NativeBridge::callStaticStringMethod(c.cls, c.method, c.sig), "");
    EXPECT_EQ(NativeBridge::callStaticIntMethod(c.cls, c.method, c.sig, 3), 0);
    EXPECT_FALSE(NativeBridge::callStaticBooleanMethod(c.cls, c.method, c.sig));
    NativeBridge::callStaticVoidMethod(c.cls, c.method, c.sig, "x");
    EXPECT_EQ(called, 0);
    EXPECT_EQ(log.lines().size(), 4u);
    const auto calls = bridge->getCalls();
    ASSERT_EQ(calls.size(), 4u);
    for (const auto& call : calls) EXPECT_FALSE(call.found);
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, NativeBridgeMissingTest,
    ::testing::Values(MissingCase{"other_class", "org/example/Other", "getAppVersion", "()Ljava/lang/String;"},
                      MissingCase{"other_name", kActivity, "getVersion", "()Ljava/lang/String;"},
                      MissingCase{"other_signature", kActivity, "getAppVersion", "()I"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NativeBridgeTest, EveryCallIsRecordedInOrder) {
    auto* bridge = NativeBridge::getInstance();
    bridge->registerMethod(kActivity, "sendScoreToLeaderBoard", "(Ljava/lang/String;I)V",
                           [](const ValueVector&) { return Value(); });
    NativeBridge::callStaticVoidMethod(kActivity, "sendScoreToLeaderBoard", "(Ljava/lang/String;I)V", "board", 5);
    // Never registered, so it is skipped, yet it still takes its place in the record with found
    // set to false.
    NativeBridge::callStaticVoidMethod(kActivity, "addQuitDialog", "()V");
    const auto calls = bridge->getCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].className, kActivity);
    EXPECT_EQ(calls[0].methodName, "sendScoreToLeaderBoard");
    EXPECT_EQ(calls[0].signature, "(Ljava/lang/String;I)V");
    EXPECT_EQ(calls[0].args, (ValueVector{Value("board"), Value(5)}));
    EXPECT_TRUE(calls[0].found);
    EXPECT_EQ(calls[1].methodName, "addQuitDialog");
    EXPECT_TRUE(calls[1].args.empty());
    EXPECT_FALSE(calls[1].found);
    // Clearing the record must leave the registrations alone, as the lookup after it checks.
    bridge->clearCalls();
    EXPECT_TRUE(bridge->getCalls().empty());
    EXPECT_TRUE(bridge->getMethodInfo(kActivity, "sendScoreToLeaderBoard", "(Ljava/lang/String;I)V"));
}

// Hours of play make tens of thousands of calls; the record keeps the latest ones only.
TEST_F(NativeBridgeTest, TheRecordKeepsTheMostRecentCalls) {
    auto* bridge = NativeBridge::getInstance();
    bridge->registerMethod(kActivity, "postCountPreyMeat", "(I)V", [](const ValueVector&) { return Value(); });
    // Enough calls to overflow the record several times, with 7 more so that the total is not a
    // multiple of RECORD_KEPT. If that were 100, there would be 507 calls, numbered 0 to 506.
    const int total = 5 * static_cast<int>(engine::RECORD_KEPT) + 7;
    for (int i = 0; i < total; ++i) NativeBridge::callStaticVoidMethod(kActivity, "postCountPreyMeat", "(I)V", i);
    const auto calls = bridge->getCalls();
    // The length may lie between one and two times RECORD_KEPT, so the bridge is free to drop old
    // calls in batches rather than one at a time.
    ASSERT_GE(calls.size(), engine::RECORD_KEPT);
    EXPECT_LE(calls.size(), 2 * engine::RECORD_KEPT);
    // Each call carried its own number, so whatever length was kept, the entries must be the last
    // ones without a gap. With 507 calls and 150 kept, entry 0 holds 357 and entry 149 holds 506.
    for (size_t k = 0; k < calls.size(); ++k) {
        ASSERT_EQ(calls[k].args, (ValueVector{Value(total - static_cast<int>(calls.size() - k))})) << k;
    }
}

TEST_F(NativeBridgeTest, ReRegistrationReplacesAndUnregisterRemoves) {
    auto* bridge = NativeBridge::getInstance();
    bridge->registerMethod(kActivity, "v", "()I", [](const ValueVector&) { return Value(1); });
    // The same triple again: the second lambda must win, so the call gives 2 and not 1, and a
    // single unregister is enough to remove the method.
    bridge->registerMethod(kActivity, "v", "()I", [](const ValueVector&) { return Value(2); });
    EXPECT_EQ(NativeBridge::callStaticIntMethod(kActivity, "v", "()I"), 2);
    bridge->unregisterMethod(kActivity, "v", "()I");
    EXPECT_FALSE(bridge->getMethodInfo(kActivity, "v", "()I"));
}

TEST_F(NativeBridgeTest, MethodMayCallTheBridgeAndHostsMayRegisterFromTheirThreads) {
    auto* bridge = NativeBridge::getInstance();
    // The method calls back into the bridge while it is itself being called, so the bridge must
    // not hold a non-recursive lock while it runs a method, or this would deadlock.
    bridge->registerMethod(kActivity, "outer", "()V", [bridge](const ValueVector&) {
        return bridge->call(kActivity, "inner", "()V", {});
    });
    std::vector<std::thread> hosts;
    for (int t = 0; t < 4; ++t)
        hosts.emplace_back([bridge, t] {
            for (int i = 0; i < 50; ++i)
                bridge->registerMethod(kActivity, "m" + std::to_string(t * 100 + i), "()V",
                                       [](const ValueVector&) { return Value(); });
        });
    // Runs while the four threads are still registering, so lookups and changes to the method
    // table overlap.
    for (int i = 0; i < 50; ++i) NativeBridge::callStaticVoidMethod(kActivity, "outer", "()V");
    // The threads must be joined before the final checks, since a registration may still be under
    // way until then.
    for (auto& h : hosts) h.join();
    // The last name of the last thread: t = 3 and i = 49 give 3 * 100 + 49 = 349. The factor of
    // 100 keeps the threads' names apart, as i stays below 50.
    EXPECT_TRUE(bridge->getMethodInfo(kActivity, "m349", "()V"));
    EXPECT_EQ(bridge->getCalls().size(), 100u);  // each outer call and its inner one
}

}  // namespace
