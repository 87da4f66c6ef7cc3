#pragma once
#include <string>
#include <vector>

#include "engine/jobs/JobInput.h"
#include "engine/jobs/JobOptions.h"
#include "engine/window/JobWindow.h"

// The decryption job of the desktop program, followed by the way out for the
// legacy containers it opened: anyone who has one can open it without the
// password. When the job opened any with the right password and was not
// cancelled, the window asks once (AskUpgradeLegacy with their number); Yes
// runs the upgrade of exactly those containers, in place, on the same window
// as a job of its own. The plain files the decryption wrote are not touched
// either way.
//
// The upgrade needs the password again, and the decryption empties the
// window's copy as soon as its keys have it: the decryption keeps a copy of
// the password it took (the one typed again, after a wrong one) in wiped
// memory until the question has been answered, wiped on every path.
//
// Returns the result of the last job that ran.
engine::JobResult DecryptAndOfferUpgrade(engine::JobWindow& window, const std::vector<engine::JobInput>& inputs,
                                         engine::JobOptions options);
