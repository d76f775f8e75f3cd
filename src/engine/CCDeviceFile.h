#pragma once

#include <QFile>

// The platform's read-only file: keeps its own size and read position, which the model and
// font loaders use directly.
class CCDeviceFile
{
public:
    bool open(const char *path);
    // Reads up to n bytes; returns the count read.
    int read(void *dest, int n);
    void seek(int offset);
    void skip(int n);
    bool atEnd() const { return position >= size; }
    void close();
    int getSize() const { return size; }

    bool isOpen = false;
    int size = 0;
    int position = 0;

private:
    QFile file;
};
