/*
 * Measures the memory of process trees by reading Linux's /proc, and turns the readings into a
 * markdown table or CSV. Each call to sample() walks the tree below every tracked pid that is not
 * yet gone and appends one time and one size to its series. A root that can no longer be read is
 * marked gone for good, while its earlier readings stay in the reports.
 */
#include "MemorySampler.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{
// Parent pid and command name from /proc/<pid>/stat ("pid (comm) state ppid ...", where comm
// may itself hold spaces or parentheses).
bool readStat(pid_t pid, pid_t &parent, std::string &comm)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line))
    {
        return false;
    }
    // Taking the first '(' and the last ')' keeps a name with parentheses whole: "42 (a) b) S 7"
    // gives the name "a) b", and the parent pid 7 is then read after the state letter.
    const auto open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
    {
        return false;
    }
    comm = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 1));
    std::string state;
    long ppid = 0;
    rest >> state >> ppid;
    parent = static_cast<pid_t>(ppid);
    return true;
}

std::vector<pid_t> allPids()
{
    std::vector<pid_t> pids;
    if (DIR *proc = opendir("/proc"))
    {
        while (const dirent *entry = readdir(proc))
        {
            char *end = nullptr;
            const long pid = std::strtol(entry->d_name, &end, 10);
            // /proc also holds entries such as "self" and "meminfo"; only a name that is a
            // positive number to its last character is a process.
            if (pid > 0 && end && *end == '\0')
            {
                pids.push_back(static_cast<pid_t>(pid));
            }
        }
        closedir(proc);
    }
    return pids;
}

// The process and everything below it.
long treeKiB(pid_t root)
{
    const long own = MemorySampler::residentKiB(root);
    if (own < 0)
    {
        return -1;
    }
    long total = own;
    for (pid_t child : MemorySampler::childrenOf(root))
    {
        // A child may exit between being listed and being read; its -1 counts as 0 here, so it
        // cannot lower the total.
        total += std::max(0L, treeKiB(child));
    }
    return total;
}

std::string mib(long kib)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", kib / 1024.0);
    return text;
}
} // namespace

long MemorySampler::residentKiB(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(file, line))
    {
        if (line.rfind("VmRSS:", 0) == 0)
        {
            // Skips the 6 characters of "VmRSS:"; strtol passes over the blanks and stops before
            // the unit.
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    // Also reached for a process without a VmRSS line, such as a zombie, so a root that has exited
    // but was not reaped counts as gone.
    return -1;
}

std::vector<pid_t> MemorySampler::childrenOf(pid_t pid, const std::string &comm)
{
    std::vector<pid_t> children;
    for (pid_t candidate : allPids())
    {
        pid_t parent = 0;
        std::string name;
        if (readStat(candidate, parent, name) && parent == pid && (comm.empty() || name == comm))
        {
            children.push_back(candidate);
        }
    }
    std::sort(children.begin(), children.end());
    return children;
}

void MemorySampler::track(const std::string &name, pid_t pid)
{
    Series series;
    series.name = name;
    series.pid = pid;
    all.push_back(series);
}

void MemorySampler::sample(double seconds)
{
    for (Series &series : all)
    {
        if (series.gone)
        {
            continue;
        }
        const long kib = treeKiB(series.pid);
        if (kib < 0)
        {
            series.gone = true;
            continue;
        }
        // Both vectors grow together, which lets the reports use one index for both.
        series.seconds.push_back(seconds);
        series.kib.push_back(kib);
    }
}

double leastSquaresSlope(const std::vector<double> &x, const std::vector<double> &y)
{
    const size_t n = std::min(x.size(), y.size());
    if (n < 2)
    {
        return 0.0;
    }
    double meanX = 0.0, meanY = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        meanX += x[i];
        meanY += y[i];
    }
    meanX /= n;
    meanY /= n;
    double covariance = 0.0, variance = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        covariance += (x[i] - meanX) * (y[i] - meanY);
        variance += (x[i] - meanX) * (x[i] - meanX);
    }
    // Points (0, 10), (1, 12), (2, 14) give covariance 4 and variance 2, so a slope of 2; with
    // equal x values the variance is 0 and there is nothing to divide by.
    return variance > 0.0 ? covariance / variance : 0.0;
}

std::string MemorySampler::table() const
{
    std::ostringstream out;
    out << "| process | samples | first MiB | peak MiB | last MiB | last - first MiB | second-half slope MiB/h |\n"
        << "|---|---|---|---|---|---|---|\n";
    for (const Series &series : all)
    {
        if (series.kib.empty())
        {
            out << "| " << series.name << " | 0 | | | | | |\n";
            continue;
        }
        // The split is by time, not by count: samples at 0, 60, 120 and 180 s give a middle of 90,
        // so the last two are fitted. If they differ by 1 MiB, the slope over 1/60 hour prints as
        // +60.0.
        const double end = series.seconds.back(), middle = series.seconds.front() + (end - series.seconds.front()) / 2;
        std::vector<double> x, y;
        for (size_t i = 0; i < series.kib.size(); ++i)
        {
            if (series.seconds[i] >= middle)
            {
                x.push_back(series.seconds[i] / 3600.0);
                y.push_back(series.kib[i] / 1024.0);
            }
        }
        char slope[32];
        std::snprintf(slope, sizeof slope, "%+.1f", leastSquaresSlope(x, y));
        out << "| " << series.name << (series.gone ? " (gone)" : "") << " | " << series.kib.size() << " | "
            << mib(series.kib.front()) << " | " << mib(*std::max_element(series.kib.begin(), series.kib.end())) << " | "
            << mib(series.kib.back()) << " | " << mib(series.kib.back() - series.kib.front()) << " | " << slope
            << " |\n";
    }
    return out.str();
}

std::string MemorySampler::csv() const
{
    std::ostringstream out;
    out << "seconds,process,kib\n";
    for (const Series &series : all)
    {
        for (size_t i = 0; i < series.kib.size(); ++i)
        {
            out << series.seconds[i] << ',' << series.name << ',' << series.kib[i] << '\n';
        }
    }
    return out.str();
}
