#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Resident memory (VmRSS) of named processes over time, each counted with the processes it
// started; a name whose process is gone keeps its samples and takes no more.
class MemorySampler
{
public:
    struct Series
    {
        std::string name;
        pid_t pid = 0;
        bool gone = false;
        std::vector<double> seconds;
        std::vector<long> kib;
    };

    void track(const std::string &name, pid_t pid);
    void sample(double seconds);
    const std::vector<Series> &series() const { return all; }

    // One markdown row per process: first, peak and last resident size, and the slope over the
    // second half of its samples (least squares).
    std::string table() const;
    // Every sample: "seconds,name,kib".
    std::string csv() const;

    // VmRSS of a process, -1 when it is gone.
    static long residentKiB(pid_t pid);
    // The processes whose parent is pid, whose command name is comm when one is given.
    static std::vector<pid_t> childrenOf(pid_t pid, const std::string &comm = std::string());

private:
    std::vector<Series> all;
};

// Least-squares slope of y over x, per unit of x; 0 for fewer than two distinct x.
double leastSquaresSlope(const std::vector<double> &x, const std::vector<double> &y);
