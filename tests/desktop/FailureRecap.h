#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// Keeps what each failed check said, to say it again after the summary. A run's log
// is often read only from its end, where the failed tests are named.
class FailureRecap : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& test) override {
        current = std::string(test.test_suite_name()) + "." + test.name();
    }
    // Called with gtest's own lock held: nothing here may ask gtest anything.
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        if (!result.failed())
            return;
        std::string line = current + " at " + std::string(result.file_name() != nullptr ? result.file_name() : "?") + ":" +
                std::to_string(result.line_number()) + ": ";
        std::string message = result.message();
        if (message.size() > 600)
            message = message.substr(0, 600) + "…";
        failures.push_back(line + message);
    }
    void print() const {
        if (failures.empty())
            return;
        std::printf("\nWhat the failed checks said:\n");
        for (const std::string& failure : failures)
            std::printf("- %s\n", failure.c_str());
        std::fflush(stdout);
    }

private:
    std::string current;
    std::vector<std::string> failures;
};
