#pragma once
#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

namespace tovik::test {

// A named pipe planted at path, for a reader that must refuse it at once.
// Should the reader wait on it instead, a writer comes after delayMs with
// bytes and goes: the reader then gets those bytes and the test fails on
// what it read, never hangs.
class PlantedPipe {
public:
    PlantedPipe(const QString& path, QByteArray bytes, int delayMs = 3000);
    ~PlantedPipe();
    PlantedPipe(const PlantedPipe&) = delete;
    PlantedPipe& operator=(const PlantedPipe&) = delete;

    bool made() const { return made_; }

private:
    bool made_ = false;
    std::atomic<bool> stop_{false};
    std::thread writer_;
};

} // namespace tovik::test
