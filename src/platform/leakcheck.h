#pragma once
// Whether LeakSanitizer checks this process at exit, where the build has it.

namespace tobrina {

// Chromium inside the web engine keeps threads and blocks allocated from its
// generated code that LeakSanitizer can neither name nor suppress, and the
// check's tracer has crashed stopping those threads at exit. A process that
// starts the engine skips the exit check; every process that never starts
// it, the unit tests among them, is still checked.
void SkipLeakCheckAtExit();
bool LeakCheckSkipped();

}  // namespace tobrina
