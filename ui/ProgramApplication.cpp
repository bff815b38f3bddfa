#include "lumavex/ui/ProgramApplication.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace lumavex::ui {

namespace {

// Qt's pool gets at most this many threads: enough to draw a large image in pieces.
constexpr int kDrawingThreads = 4;
// Each needs little stack: it converts rows of pixels.
constexpr int kDrawingThreadStackBytes = 1 << 20;
// How long the start waits for the pool's threads to come up.
constexpr int kDrawingThreadsWaitMs = 5000;

// Whether the system gives a thread now. An ended thread counts against the process limit a
// little longer than its join takes, so the room is looked at again only after a moment.
bool roomForThread() {
    try {
        std::thread([] {}).join();
    } catch (const std::system_error&) {
        return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
}

}  // namespace

int reserveDrawingThreads(int threads, bool& lost) {
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setStackSize(kDrawingThreadStackBytes);
    // Kept once started: a thread that expired would have to be started again, and the system
    // may then have none to give.
    pool->setExpiryTimeout(-1);
    pool->setMaxThreadCount(threads);
    // One at a time, each holding its thread until all are up, so that each gets a thread of its
    // own. A thread the pool cannot start is never given back by it: its task waits for good,
    // and so do the pool's waits for its tasks (at a large image's drawing, at the program's
    // end). So a thread of our own is started first each time, and the pool asked only when the
    // system gave one a moment ago.
    const auto running = std::make_shared<QSemaphore>();
    const auto go = std::make_shared<QSemaphore>();
    int started = 0;
    lost = false;
    while (started < threads) {
        if (!roomForThread()) {
            break;
        }
        pool->start([running, go] {
            running->release();
            go->acquire();
        });
        if (!running->tryAcquire(1, kDrawingThreadsWaitMs)) {
            lost = true;  // the system refused it after all
            break;
        }
        ++started;
    }
    go->release(threads);
    // Only the threads that are up: the pool queues what they cannot take at once.
    pool->setMaxThreadCount(std::max(started + (lost ? 1 : 0), 1));
    return started;
}

ProgramApplication::ProgramApplication(int& argc, char** argv) : QApplication(argc, argv) {
    drawingThreads_ = reserveDrawingThreads(
        std::clamp(QThread::idealThreadCount(), 1, kDrawingThreads), drawingThreadLost_);
}

ProgramApplication* ProgramApplication::instance() {
    return dynamic_cast<ProgramApplication*>(QCoreApplication::instance());
}

void ProgramApplication::onOutOfMemory(std::function<void(QWidget* window)> tell) {
    tell_ = std::move(tell);
}

bool ProgramApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        const auto now = std::chrono::steady_clock::now();
        if (tell_ && !telling_ && now - lastTold_ >= kQuietAfterTelling) {
            const auto* widget = qobject_cast<const QWidget*>(receiver);
            QWidget* window = widget != nullptr ? widget->window() : nullptr;
            telling_ = true;
            try {
                tell_(window);
            } catch (const std::bad_alloc&) {
                // Not even the box fits: the step stays undone, silently.
            }
            telling_ = false;
            lastTold_ = std::chrono::steady_clock::now();
        }
        return true;
    }
}

}  // namespace lumavex::ui
