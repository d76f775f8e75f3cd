// Linked into the programs of the sanitizer build that the tests run. Mesa unloads its
// software driver when the last display connection closes, before LeakSanitizer looks at exit:
// what the driver kept for the process's life is then no longer reachable from anywhere, and
// its frames lie in no known module, so no suppression can name it. Loaded once more here and
// never unloaded, the driver keeps its memory reachable to the end.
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
