/*
 * Creates a FIFO and a thread that writes to it once after a delay, unless the object is destroyed
 * first. When mkfifo fails, for example because the path exists, made_ stays false and no thread
 * starts.
 */
#include "PlantedPipe.h"

#include <QFile>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovik::test {

PlantedPipe::PlantedPipe(const QString& path, QByteArray bytes, int delayMs)
{
    const QByteArray native = QFile::encodeName(path);
    made_ = ::mkfifo(native.constData(), 0600) == 0;
    if (!made_)
        return;
    writer_ = std::thread([this, native, bytes = std::move(bytes), delayMs] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
        // Sleeps in slices of 10 ms so that the destructor, which sets stop_ before joining, need
        // not wait out the whole delay.
        while (!stop_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (stop_)
            return;
        // Read and write: never blocks, and a reader waiting in open() wakes.
        const int fd = ::open(native.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        (void)!::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
        ::close(fd);
    });
}

PlantedPipe::~PlantedPipe()
{
    stop_ = true;
    if (writer_.joinable())
        writer_.join();
}

} // namespace tovik::test
