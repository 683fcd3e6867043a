#include "platform/leakcheck.h"

#include <atomic>

namespace {
std::atomic<bool> skipped{false};
}

// LeakSanitizer asks this before its check at exit; the definition lives here,
// beside the only switch, so that every program linking the engine's control
// gets the same answer.
extern "C" int __lsan_is_turned_off() { return skipped.load() ? 1 : 0; }

namespace tobrina {

void SkipLeakCheckAtExit() { skipped.store(true); }
bool LeakCheckSkipped() { return skipped.load(); }

}  // namespace tobrina
