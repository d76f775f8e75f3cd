// Linked into every program of the sanitizer build. Mesa unloads its software driver when the last display connection
// closes, before LeakSanitizer reports at exit; what the driver keeps for the process's life
// then has frames in no known module, out of reach of the suppressions by module name
// (tests/support/lsan.supp). Loaded once more here and never unloaded, it keeps its name.
#include <dlfcn.h>

namespace
{
struct KeepDriverLoaded
{
    KeepDriverLoaded()
    {
        // Where Debian's Mesa keeps its drivers (the Mesa of the machines the tests run on).
        dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    }
};
const KeepDriverLoaded keepDriverLoaded;
} // namespace
