#pragma once

// Keeps the cache folder within a size budget: once a save takes it past the budget, the
// oldest files (by modification time) are deleted until it fits again. Every save counts, so
// no server, however many or large its answers, can fill the disk through the cache.
class CCCacheBudget
{
public:
    static constexpr long long defaultBudgetBytes = 64LL * 1024 * 1024;
    // Files this small are never evicted: deleting them frees next to nothing, and markers
    // (the remembered window mode) are among them.
    static constexpr long long keptFileBytes = 16;

    // After savedName (a cache name) was written with length bytes. The saved file itself is
    // never evicted. Returns the number of files deleted.
    static int fileSaved(const char *savedName, long long length);
    // Scans the folder of savedName and evicts down to the budget now.
    static int enforce(const char *savedName);

    // Tests set a small budget; 0 restores the default.
    static void setBudget(long long bytes);
    static long long budget();
};
