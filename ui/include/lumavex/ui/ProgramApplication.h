#pragma once

#include <QApplication>
#include <chrono>
#include <functional>

class QWidget;

namespace lumavex::ui {

// The window program's QApplication, with two things every window needs of it:
//  - An event whose handling runs out of memory (std::bad_alloc in a handler, a paint, a posted
//    step of a view's thinning) ends there, instead of going on through Qt's event loop, which
//    would end the program: that step is left undone, the window stays as it was, and the user
//    is told through the handler set with onOutOfMemory ("Not enough memory for …").
//  - Qt's own pool of threads, which converts and scales large images in pieces and waits for
//    them, is started at once and kept, so that drawing never waits for a thread the system can no
//    longer give once a sweep's workers have taken their share.
class ProgramApplication final : public QApplication {
  public:
    ProgramApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Called on the window's thread with the window of the event that ran out of memory (null
    // when it has none); not again within kQuietAfterTelling, so that a window whose every paint
    // runs out does not bring box after box.
    void onOutOfMemory(std::function<void(QWidget* window)> tell);
    static constexpr std::chrono::seconds kQuietAfterTelling{5};

    // The threads of Qt's pool that were started and are kept (fewer than asked when the system
    // gave fewer).
    int drawingThreads() const { return drawingThreads_; }
    // Whether the pool asked for a thread the system then refused: the pool waits for it for
    // good, also as the program ends, so the program ends without its static destructors.
    bool drawingThreadLost() const { return drawingThreadLost_; }

    // The running program's application, or null when the process runs another one (a test).
    static ProgramApplication* instance();

  private:
    std::function<void(QWidget*)> tell_;
    std::chrono::steady_clock::time_point lastTold_{};
    bool telling_ = false;
    int drawingThreads_ = 0;
    bool drawingThreadLost_ = false;
};

// Starts up to `threads` threads of Qt's global pool, keeps them for the life of the program and
// lets the pool use no others; returns how many started. `lost` says whether the pool was refused
// a thread on the way.
int reserveDrawingThreads(int threads, bool& lost);

}  // namespace lumavex::ui
