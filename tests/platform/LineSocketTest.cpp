// One line out and one back over a local socket, within its bound.
#include "FakeControlSocket.h"
#include "TempMachineRoot.h"

#include "platform/LineSocket.h"

#include <gtest/gtest.h>

namespace {

// Tests ExchangeLine against FakeControlSocket at a socket path under the temporary root. A served
// line comes back as Answered with the reply in answer, a missing listener gives NoServer with a
// reason in detail, and a listener that never replies gives NoAnswer once the bound passes.
class LineSocketTest : public ::testing::Test {
protected:
    std::filesystem::path Path() const { return root.path() / "run" / "line.sock"; }
    TempMachineRoot root;
    std::string answer;
    std::string detail;
};

TEST_F(LineSocketTest, SendsTheLineAndReadsTheAnswer)
{
    FakeControlSocket server(Path(), std::string("ok 42"));
    EXPECT_EQ(LineExchange::Answered, ExchangeLine(Path(), "status", 2000, answer, detail));
    EXPECT_EQ("ok 42", answer);
    EXPECT_EQ("status", server.ReceivedLine());
}

TEST_F(LineSocketTest, NoServerFailsAndSaysWhy)
{
    EXPECT_EQ(LineExchange::NoServer, ExchangeLine(Path(), "status", 2000, answer, detail));
    EXPECT_FALSE(detail.empty());
}

TEST_F(LineSocketTest, ASilentServerFailsWhenTheBoundPasses)
{
    FakeControlSocket server(Path(), std::nullopt);
    EXPECT_EQ(LineExchange::NoAnswer, ExchangeLine(Path(), "status", 50, answer, detail));
    // The server still got the line; only the answer was missing.
    EXPECT_EQ("status", server.ReceivedLine());
}

} // namespace
