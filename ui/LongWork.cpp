#include "lumavex/ui/LongWork.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace lumavex::ui {

CursorScope::CursorScope(Qt::CursorShape shape) {
    QApplication::setOverrideCursor(shape);
}

CursorScope::~CursorScope() {
    QApplication::restoreOverrideCursor();
}

// One work on its way. The worker tells the window through the two signals, which carry nothing:
// what it has to say is in the members below, the rows done in an atomic and the end under the
// mutex, so that everything the work wrote before it ended is seen by the window once it has
// taken the mutex after the end was told (Qt's own hand-off between the threads is not what
// the window relies on).
class WorkRun final : public QObject {
    Q_OBJECT

  public:
    WorkRun(QObject* owner, LongWork::Work work) : QObject(owner), work_(std::move(work)) {}

    // On whichever thread does the work.
    void runWork(bool onItsOwnThread = false) {
        while (onItsOwnThread && LongWork::holdWorkForTesting.load() &&
               !stop.stop_requested()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const WorkControl control(stop.get_token(), [this](std::size_t done) {
            rowsDone.store(done, std::memory_order_relaxed);
            // At most one telling on its way: the window reads the latest count when it comes.
            if (!rowsTold.exchange(true, std::memory_order_relaxed)) {
                emit progressed();
            }
        });
        bool memory = false;
        try {
            work_(control);
        } catch (const std::bad_alloc&) {
            memory = true;
        }
        {
            const std::lock_guard lock(endMutex_);
            ended_ = true;
            outOfMemory_ = memory;
        }
        emit ended();
    }

    // Whether the work has ended, and then whether it ran out of memory.
    bool takeEnd(bool& outOfMemory) {
        const std::lock_guard lock(endMutex_);
        outOfMemory = outOfMemory_;
        return ended_;
    }

    std::stop_source stop;
    std::atomic<std::size_t> rowsDone = 0;
    std::atomic<bool> rowsTold = false;
    // Not joinable when the work is done on the window's thread. A standard thread, so that its
    // end is a join the thread checkers see, not only Qt's own hand-off.
    std::thread thread;
    QPointer<QProgressDialog> box;
    std::function<QString(std::size_t, std::size_t)> label;
    std::size_t rows = 0;

  signals:
    void progressed();
    void ended();

  private:
    LongWork::Work work_;
    std::mutex endMutex_;
    bool ended_ = false;
    bool outOfMemory_ = false;
};

LongWork::LongWork(QWidget* window) : QObject(window), window_(window) {}

LongWork::~LongWork() {
    abandon();
}

void LongWork::start(Work work, std::optional<ProgressBox> box) {
    if (run_ != nullptr) {
        return;
    }
    stopRequested_ = false;
    outOfMemory_ = false;
    WorkRun* run = new WorkRun(this, std::move(work));
    run_ = run;
    // Queued to the run itself, so that a telling still on its way when the run is dropped goes
    // with it; a run that is no longer the present one is ignored.
    connect(
        run, &WorkRun::progressed, run,
        [this, run] {
            if (run_ == run) {
                showRows();
            }
        },
        Qt::QueuedConnection);
    connect(
        run, &WorkRun::ended, run,
        [this, run] {
            if (run_ == run) {
                workEnded();
            }
        },
        Qt::QueuedConnection);

    if (box) {
        run->rows = box->rows;
        run->label = std::move(box->label);
        auto* progress = new QProgressDialog(window_);
        progress->setWindowTitle(QStringLiteral("Lumavex"));
        progress->setWindowModality(Qt::NonModal);
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        // Shown below, not by the box's own guess of the time left.
        progress->setMinimumDuration(std::numeric_limits<int>::max());
        progress->setRange(
            0, static_cast<int>(std::min<std::size_t>(run->rows, std::numeric_limits<int>::max())));
        progress->setValue(0);
        connect(progress, &QProgressDialog::canceled, this, [this] { cancel(); });
        connect(progress, &QDialog::rejected, this, [this] { cancel(); });  // Esc
        run->box = progress;
        showRows();
        if (box->delayMs > 0) {
            QTimer::singleShot(box->delayMs, run, [this, run] {
                if (run_ == run && run->box != nullptr) {
                    run->box->show();
                }
            });
        }
    }

    if (!refuseThreadsForTesting) {
        try {
            run->thread = std::thread([run] { run->runWork(true); });
            if (box && box->delayMs <= 0) {
                run->box->show();
            }
            return;
        } catch (const std::system_error&) {
            // The system would not start a thread (out of threads or memory): the window does
            // the work itself.
        }
    }
    {
        const CursorScope wait;
        run->runWork();
    }
    workEnded();
}

void LongWork::runHere(Work work) {
    if (run_ != nullptr) {
        return;
    }
    stopRequested_ = false;
    outOfMemory_ = false;
    run_ = new WorkRun(this, std::move(work));
    run_->runWork();
    workEnded();
}

void LongWork::cancel() {
    if (run_ == nullptr) {
        return;
    }
    run_->stop.request_stop();
    stopRequested_ = true;
    if (run_->box != nullptr) {
        run_->box->setLabelText(QStringLiteral("Cancelling\u2026"));
    }
}

QProgressDialog* LongWork::progressBox() const {
    return run_ != nullptr ? run_->box.data() : nullptr;
}

void LongWork::showRows() {
    WorkRun* run = run_;
    run->rowsTold.store(false, std::memory_order_relaxed);
    if (run->box == nullptr) {
        return;
    }
    const std::size_t done = run->rowsDone.load(std::memory_order_relaxed);
    run->box->setValue(static_cast<int>(std::min<std::size_t>(done, run->rows)));
    if (!run->stop.stop_requested() && run->label) {
        run->box->setLabelText(run->label(done, run->rows));
    }
}

void LongWork::workEnded() {
    bool memory = false;
    if (run_ == nullptr || !run_->takeEnd(memory)) {
        return;
    }
    outOfMemory_ = memory;
    end();
    emit finished();
}

void LongWork::finishNow() {
    if (run_ == nullptr) {
        return;
    }
    if (run_->thread.joinable()) {
        run_->thread.join();
    }
    workEnded();
}

void LongWork::end() {
    WorkRun* run = std::exchange(run_, nullptr);
    if (run->thread.joinable()) {
        // The work has ended; the thread only has its own last steps to take.
        run->thread.join();
    }
    if (run->box != nullptr) {
        run->box->hide();
        run->box->deleteLater();
    }
    // Later, not here: this may be called from the run's own telling.
    run->deleteLater();
}

void LongWork::abandon() {
    if (run_ == nullptr) {
        return;
    }
    run_->stop.request_stop();
    end();
}

}  // namespace lumavex::ui

#include "LongWork.moc"
