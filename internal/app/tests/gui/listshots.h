#pragma once

#include <QDir>
#include <filesystem>
#include <memory>

#include "app/core/clock.h"

// The main page with TOTP, HOTP and push cards, and its delete question, in
// English and Russian: main-page-LANG.png and delete-question-LANG.png. The
// data folder is a fresh one for the tickets of these shots.
bool listShots(const std::shared_ptr<app::ManualClock>& clock, const std::filesystem::path& dataFolder,
               const QDir& folder);
