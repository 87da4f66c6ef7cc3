#pragma once
#include <functional>

namespace update {

// Whether the machine has a network connection: some interface other than
// loopback is up, running and has an address. Says nothing about whether
// the maker's host can be reached; the fetch finds that out.
bool IsNetworkConnected();

// Tests replace the answer (an empty function restores the real one): the
// machines that run them may or may not have a network.
void SetConnectedStateForTesting(std::function<bool()> connected);

}  // namespace update
