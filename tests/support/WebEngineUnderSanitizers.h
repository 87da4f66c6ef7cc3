#pragma once
// Include once, in the test program's main file, in tests that start the web
// engine. Under AddressSanitizer: the web engine's own code (Chromium inside
// QtWebEngineCore) frees some objects with a sized delete of another size,
// which is not ours to fix. Options from the environment still apply.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
// Allocations the web engine (and the device library it loads) keeps until
// the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt6WebEngineCore\nleak:libudev\n"; }
