#pragma once
// A test suite that shares one sandbox among its cases; each case starts with an empty log.

#include <gtest/gtest.h>

#include <memory>

#include "support/SandboxProcess.h"

namespace tavelund::testing {

class SandboxSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sandbox_ = std::make_unique<SandboxProcess>(); }
    static void TearDownTestSuite() { sandbox_.reset(); }
    void SetUp() override {
        ASSERT_TRUE(sandbox_);
        sandbox_->clearLog();
    }

    static SandboxProcess& sandbox() { return *sandbox_; }
    static std::string url(std::string_view host, std::string_view path) {
        return sandbox_->url(host, path);
    }
    static std::string control(std::string_view pathAndQuery) {
        return sandbox_->control(pathAndQuery);
    }
    // The one request logged since the case began.
    static LoggedRequest onlyRequest() {
        const std::vector<LoggedRequest> requests = sandbox_->requests();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? LoggedRequest{} : requests.back();
    }

private:
    inline static std::unique_ptr<SandboxProcess> sandbox_;
};

}  // namespace tavelund::testing
