// The Java bridge through a real JVM: calls with string arguments, Java exceptions as errors, and
// a result that Java sends from its own thread reaching the named node on the main thread.

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/PlatformServices.h"
#include "engine/testing/Harness.h"

#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>

using namespace engine;

#ifdef TRELIX_TEST_JAVA_CLASSPATH

namespace {

struct Inbox : Component {
    std::vector<std::string> received;
    std::vector<std::thread::id> threads;
    void Listen(const std::string& method) {
        JavaBridge::AddMessageHandler(*this, method, [this](const std::string& argument) {
            received.push_back(argument);
            threads.push_back(std::this_thread::get_id());
        });
    }
};

engine::testing::HarnessOptions WithJvm() {
    engine::testing::HarnessOptions options;
    options.args = {"--jvm-classpath", TRELIX_TEST_JAVA_CLASSPATH};
    return options;
}

struct JniTest : ::testing::Test {
    JniTest()
        : services((Application::AddSubsystem(std::make_unique<PlatformServices>()), 0)), h(WithJvm()) {}
    int services;
    engine::testing::Harness h;
};

} // namespace

TEST_F(JniTest, JniRewardResultFromAJavaThreadReachesTheNamedNodeOnTheMainThread) {
    ASSERT_TRUE(JavaBridge::Backend()) << "no JVM: see the log";
    EXPECT_EQ(JavaBridge::Backend()->Name(), "desktop JVM");
    auto* inbox = Node::Create("TrelixQvAdsBridge")->AddComponent<Inbox>();
    inbox->Listen("OnRewardedAdResult");

    auto start = std::chrono::steady_clock::now();
    JavaResult r = JavaBridge::CallStatic("trelix.test.BridgeProbe", "showRewardVideoFromStage");
    ASSERT_TRUE(r) << r.error;
    // The Java thread answers in real time, so the wait is a real-time deadline: on a loaded
    // machine a fixed count of headless frames can run out before the thread is even scheduled.
    const auto deadline = start + std::chrono::seconds(10);
    while (inbox->received.empty() && std::chrono::steady_clock::now() < deadline) {
        h.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(inbox->received.empty()) << "no answer from the Java thread within 10 s";
    auto elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("JVM round trip (call, Java thread answers after 5 ms, delivery): %.1f ms\n", elapsed);

    EXPECT_EQ(inbox->received, (std::vector<std::string>{"1"}));
    EXPECT_EQ(inbox->threads[0], std::this_thread::get_id());
}

TEST_F(JniTest, JniStringsCrossBothWaysAndFailuresAreErrors) {
    ASSERT_TRUE(JavaBridge::Backend()) << "no JVM: see the log";
    auto* inbox = Node::Create("echo")->AddComponent<Inbox>();
    inbox->Listen("OnEcho");
    // Characters beyond the basic plane would be mangled by JNI's modified UTF-8.
    for (const char* text : {"", "1", "激励视频 🐷", "a\"b\\c"})
        ASSERT_TRUE(JavaBridge::CallStatic("trelix.test.BridgeProbe", "echo", {"echo", text}));
    h.Frames(1);
    EXPECT_EQ(inbox->received, (std::vector<std::string>{"|0", "1|1", "激励视频 🐷|7", "a\"b\\c|5"}));

    struct Case {
        std::string cls, method;
        std::vector<std::string> args;
        std::string expected;
    };
    for (const auto& c : std::vector<Case>{
             {"trelix.test.Missing", "run", {}, "class not found"},
             {"trelix.test.BridgeProbe", "absent", {}, "no static method absent()V"},
             {"trelix.test.BridgeProbe", "echo", {"one"}, "no static method echo(Ljava/lang/String;)V"},
             {"trelix.test.BridgeProbe",
              "fail",
              {"SDK not ready"},
              "java.lang.IllegalStateException: SDK not ready"},
         }) {
        SCOPED_TRACE(c.cls + "." + c.method);
        JavaResult r = JavaBridge::CallStatic(c.cls, c.method, c.args);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
    }
    // The bridge still works after the failures (no exception left pending).
    ASSERT_TRUE(JavaBridge::CallStatic("trelix.test.BridgeProbe", "echo", {"echo", "again"}));
    h.Frames(1);
    EXPECT_EQ(inbox->received.back(), "again|5");
}

#else

TEST(JniBridge, NeedsAJdk) {
    GTEST_SKIP() << "no JDK was found when the build was configured";
}

#endif
