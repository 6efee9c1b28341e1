// Runs an rx40ctl command in-process with its standard output and error captured.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

struct CommandResult {
    int code;
    std::string out;
    std::string err;
};

using CommandFunction = int (*)(const std::vector<std::string>&);

inline CommandResult RunCaptured(CommandFunction command, const std::vector<std::string>& args)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = command(args);
    std::string out = testing::internal::GetCapturedStdout();
    return {code, std::move(out), testing::internal::GetCapturedStderr()};
}
