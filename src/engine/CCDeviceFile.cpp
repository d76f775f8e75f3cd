/*
 * Wraps a QFile with a separately kept size and position: open() fills them in, read() and seek()
 * move the position, and close() zeroes both.
 */
#include "engine/CCDeviceFile.h"

#include <cstdio>

bool CCDeviceFile::open(const char *path)
{
    close();
    file.setFileName(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
    {
        return false;
    }
    file.seek(0);
    // Set before the size check, because close() closes the QFile only while isOpen is true.
    isOpen = true;
    const qint64 fileSize = file.size();
    // Files the engine reads are small; anything that does not fit an int is refused.
    if (fileSize > 0x7fffffff)
    {
        close();
        return false;
    }
    size = static_cast<int>(fileSize);
    position = 0;
    return true;
}

int CCDeviceFile::read(void *dest, int n)
{
    const qint64 count = isOpen && n > 0 ? file.read(static_cast<char *>(dest), n) : 0;
    if (count <= 0)
    {
        if (n > 0)
        {
            std::printf("File::Read(...) : WARNING! Error reading. Code %i\n", 0);
        }
        return 0;
    }
    // Advances by the bytes delivered, not requested: asking for 100 with 40 left moves it by 40.
    position += static_cast<int>(count);
    return static_cast<int>(count);
}

void CCDeviceFile::seek(int offset)
{
    if (isOpen)
    {
        file.seek(offset);
    }
    position = offset;
}

void CCDeviceFile::skip(int n)
{
    seek(position + n);
}

void CCDeviceFile::close()
{
    if (isOpen)
    {
        file.close();
        isOpen = false;
    }
    // With both at 0, atEnd() is true after closing.
    size = 0;
    position = 0;
}
