// Writes one cached file over and over with a different fill each time, until it is killed.
// The file manager test kills it mid-write and checks what a later run would read.
#include "engine/CCApplicationRoot.h"
#include "engine/CCFileManager.h"

#include <string>

int main(int argc, char **argv)
{
    if (argc < 3)
    {
        return 2;
    }
    setApplicationRootPath(argv[1]);
    const int size = std::stoi(argv[2]);
    for (int i = 0;; ++i)
    {
        const std::string data(static_cast<size_t>(size), static_cast<char>('A' + i % 26));
        if (!CCFileManager::saveCachedFile("big.bin", data.data(), size))
        {
            return 1;
        }
    }
}
