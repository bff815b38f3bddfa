#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include "lumavex/sweep/Sweep.h"

class QProgressDialog;
class QWidget;

// Long work of the windows (a calculation, Save Table, a measurement, the tuner's search, a
// rethinning) runs through one helper: the work goes to a thread of its own with a stop token and
// a count of the rows done; a progress box with Cancel (and Esc) can follow after a delay; when no
// thread can be started, the window does the work itself; and the end is told by the finished()
// signal on the window's thread. The work gets its inputs by value and touches no widget; what it
// writes for the window (through a shared pointer it was given) may be read once finished() has
// come, and not before.

namespace lumavex::ui {

// Shows one cursor over the whole program for as long as it lives. Qt's override cursor does not
// go away by itself, so every way out of a handler must end it: a scope does.
class CursorScope {
  public:
    explicit CursorScope(Qt::CursorShape shape = Qt::WaitCursor);
    ~CursorScope();
    CursorScope(const CursorScope&) = delete;
    CursorScope& operator=(const CursorScope&) = delete;
};

// What the work is handed: the stop request it must look at and where it counts its rows.
class WorkControl {
  public:
    WorkControl(std::stop_token stop, std::function<void(std::size_t)> rowsDone)
        : stop_(std::move(stop)), rowsDone_(std::move(rowsDone)) {}

    const std::stop_token& stop() const { return stop_; }
    bool stopRequested() const { return stop_.stop_requested(); }
    void rowsDone(std::size_t rows) const {
        if (rowsDone_) {
            rowsDone_(rows);
        }
    }
    // The same for a sweep of the core.
    SweepControl sweepControl() const { return {stop_, rowsDone_}; }

  private:
    std::stop_token stop_;
    std::function<void(std::size_t)> rowsDone_;
};

// The progress box of a work: its rows in all, how long after the start it appears, and its
// label for the rows done so far ("Saving the table: 1,200 of 3,000 rows").
struct ProgressBox {
    std::size_t rows = 0;
    int delayMs = 0;
    std::function<QString(std::size_t done, std::size_t rows)> label;
};

class WorkRun;

class LongWork final : public QObject {
    Q_OBJECT

  public:
    using Work = std::function<void(const WorkControl&)>;

    // Progress boxes belong to `window`, and the helper goes with it.
    explicit LongWork(QWidget* window);
    // Stops the work, waits for it and tells nothing.
    ~LongWork() override;
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // Runs `work` on a thread of its own, with `box` while it runs. When the system starts no
    // thread, the window does the work itself under the wait cursor, and finished() comes before
    // start() returns. One work at a time: a start while one runs does nothing.
    void start(Work work, std::optional<ProgressBox> box = std::nullopt);
    // Does `work` at once on the window's thread (a small one), without a box; finished() comes
    // before this returns.
    void runHere(Work work);

    bool running() const { return run_ != nullptr; }
    // Asks the running work to stop; its box says so. finished() still comes.
    void cancel();
    // Whether a stop was asked of the running work, or of the one that finished last.
    bool stopRequested() const { return stopRequested_; }
    // Whether the work that finished last ran out of memory (std::bad_alloc left it).
    bool outOfMemory() const { return outOfMemory_; }
    // Waits for the running work and tells its end now.
    void finishNow();
    // Stops the running work, waits for it and forgets it: finished() does not come for it.
    void abandon();

    // The running work's progress box (nothing without one or when none runs).
    QProgressDialog* progressBox() const;

    // For tests: no thread is ever started, as when the system has none to give.
    static inline bool refuseThreadsForTesting = false;
    // For tests: a work started on a thread of its own waits before it begins until this is
    // false again or a stop is asked, so that a test sees its progress box and cancels it however
    // fast the machine would have done the work.
    static inline std::atomic<bool> holdWorkForTesting = false;

  signals:
    // The work has ended (done, stopped or out of memory), on the window's thread.
    void finished();

  private:
    void workEnded();
    void showRows();
    void end();

    QWidget* window_;
    WorkRun* run_ = nullptr;  // a child of this helper, gone once the work has finished
    bool stopRequested_ = false;
    bool outOfMemory_ = false;
};

}  // namespace lumavex::ui
