#pragma once
// Where the export reads its settings: at the moment a value is needed, never once per job.

#include <mutex>

#include "settings/ExportOptions.h"

namespace tavelund {

class OptionsSource {
public:
    virtual ~OptionsSource() = default;
    virtual ExportOptions exportOptions() const = 0;
};

// A thread-safe copy that a front end refreshes whenever a setting changes, so worker threads
// never touch the front end's controls.
class OptionsSnapshot : public OptionsSource {
public:
    explicit OptionsSnapshot(ExportOptions options = {}) : options_(std::move(options)) {}

    ExportOptions exportOptions() const override {
        std::lock_guard lock(mutex_);
        return options_;
    }
    void set(ExportOptions options) {
        std::lock_guard lock(mutex_);
        options_ = std::move(options);
    }

private:
    mutable std::mutex mutex_;
    ExportOptions options_;
};

}  // namespace tavelund
