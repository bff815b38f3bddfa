#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lumavex/session/MeasuredLine.h"
#include "lumavex/sweep/CableView.h"
#include "lumavex/ui/CableChart.h"
#include "lumavex/ui/UserDialogs.h"

class QChartView;
class QLabel;
class QPushButton;
class QTabWidget;

// The cable window: a feed line measured from the user's files (Measure cable... in the
// measurement view), its Z0, matched loss and velocity factor over frequency beside the fitted
// record's, the record with its worst errors, and Add to catalogue, which writes the record into
// the folder's catalogue and hands it to the main window's cable list. Reading, measuring and
// fitting are the core's (session/MeasuredLine), on a worker thread.

namespace lumavex::ui {

class LongWork;
class WrappingLabel;

// What the cable window shows of one measurement: made in one piece, then only read.
struct CableData {
    CableFiles files;
    CharacterizedCable cable;
    std::shared_ptr<const CableView> view;
};

class CableWindow final : public QWidget {
  public:
    // Where a new record goes: the catalogue file, whether the owner's list already holds a
    // name, and what the owner does with a record once it is in the file.
    struct Catalogue {
        std::filesystem::path file;
        std::function<bool(const std::string& name)> holds;
        std::function<void(const std::string& record)> added;
    };

    CableWindow(QWidget* owner, UserDialogs& dialogs, std::filesystem::path folder);
    ~CableWindow() override;

    void setCatalogue(Catalogue catalogue) { catalogue_ = std::move(catalogue); }

    // Reads the files and measures the line on a worker; then shows the window with the result,
    // or a box with the refusal (the window keeps what it showed).
    void measure(const CableFiles& files);
    bool busy() const;
    // Waits until the worker is done, and shows its result.
    void waitForWork();

    std::shared_ptr<const CableData> data() const { return data_; }
    // The record as it would be added under the name the window suggests (the first file's
    // name without its extension), or as it was added; its fit; and what the window warns of.
    QString recordText() const;
    QString fitText() const;
    QString warningsText() const;
    QString statusText() const;
    // The point under the pointer, as the line under the charts reads it out.
    QString hoverText() const;
    void setHover(std::optional<std::size_t> point);

    void showTab(CableTab tab);
    QChartView& chartView(CableTab tab) const;

    // Asks the name and adds the record to the catalogue; a name the owner's list or the file
    // holds, or one the catalogue cannot hold, gets a box and nothing is written.
    void addToCatalogue();
    // Saves the CSV of lumavex-cli characterize.
    void saveTable();

  private:
    struct Outcome;
    void finishWork();
    void showData(std::shared_ptr<const CableData> data);
    QString suggestedName() const;

    UserDialogs& dialogs_;
    std::filesystem::path folder_;
    Catalogue catalogue_;
    std::shared_ptr<const CableData> data_;
    QString added_;  // the record as added to the catalogue, once it is
    std::optional<std::size_t> hover_;
    LongWork* work_ = nullptr;
    std::shared_ptr<Outcome> running_;

    WrappingLabel* sourceLabel_ = nullptr;
    WrappingLabel* warnings_ = nullptr;
    WrappingLabel* recordLabel_ = nullptr;
    WrappingLabel* fitLabel_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    std::array<CableChart*, 3> charts_{};
    WrappingLabel* hoverLabel_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    std::array<QPushButton*, 2> actions_{};  // Add to catalogue, Save Table
};

}  // namespace lumavex::ui
