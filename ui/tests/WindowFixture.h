#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FullSweep.h"
#include "lumavex/fields/AppState.h"
#include "lumavex/ui/DialogBuilder.h"
#include "lumavex/ui/DialogTemplates.h"
#include "lumavex/ui/LumavexApp.h"
#include "lumavex/ui/LumavexDlg.h"
#include "lumavex/ui/PlotData.h"
#include "lumavex/ui/PlotWindow.h"
#include "lumavex/ui/TextBridge.h"
#include "lumavex/ui/UserDialogs.h"

// What the window tests share: a working folder, dialogs that a test answers in place of a
// person, and a way to run the whole program while a script drives its window.

namespace lumavex::ui::testing {

inline constexpr std::string_view kCatalogue =
    "; test cables\n"
    "Wireman Ladder Line 553;450;0.91\n"
    "Example Coax 50;50;0.66\n"
    "Example Twin Lead 300;300;0.82\n";

class WorkFolder {
  public:
    explicit WorkFolder(std::string_view catalogue = kCatalogue) {
        if (!catalogue.empty()) {
            write("QARNITH_TL.TXT", catalogue);
        }
    }

    std::filesystem::path path() const { return toPath(dir_.path()); }
    std::filesystem::path file(std::string_view name) const { return path() / name; }

    void write(std::string_view name, std::string_view bytes) const {
        std::ofstream(file(name), std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::string read(std::string_view name) const {
        // The buffer is copied in one go: istreambuf_iterator draws a false null-dereference
        // warning from GCC 12 at -O2.
        std::ifstream in(file(name), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return std::move(bytes).str();
    }

    bool exists(std::string_view name) const { return std::filesystem::exists(file(name)); }

  private:
    QTemporaryDir dir_;
};

// Answers the window's questions from the test and records what it was asked.
class ScriptedDialogs : public UserDialogs {
  public:
    struct Message {
        MessageKind kind;
        QString text;
        QWidget* owner;
    };

    std::vector<Message> messages;
    std::function<void()> whileMessageShows;  // runs once, as if inside the next box

    QString fileAnswer;
    std::vector<FileChoice> fileQuestions;
    QString startFolder;

    QString saveAnswer;
    std::vector<SaveChoice> saveQuestions;
    QString saveSuggestion;

    QString openAnswer;
    std::vector<OpenChoice> openQuestions;

    // Measure cable...'s form: the answer (nothing: cancelled) and what the window started from.
    std::optional<CableForm> cableFormAnswer;
    std::vector<CableForm> cableFormQuestions;
    // Add to catalogue's name (empty: cancelled) and the names suggested.
    QString cableNameAnswer;
    std::vector<QString> cableNameQuestions;

    std::vector<QString> viewed;
    bool viewerOpens = true;

    // The answers to a save that fails at Exit, in order (each also recorded as a message);
    // Leave once none is left.
    std::vector<FailedSaveChoice> failedSaveAnswers;

    FailedSaveChoice askAfterFailedSave(QWidget* owner, const QString& text) override {
        messages.push_back({MessageKind::Error, text, owner});
        if (failedSaveAnswers.empty()) {
            return FailedSaveChoice::Leave;
        }
        const FailedSaveChoice answer = failedSaveAnswers.front();
        failedSaveAnswers.erase(failedSaveAnswers.begin());
        return answer;
    }

    // The answers when Exit finds QARNITH.INI changed on disk, in order (each question also
    // recorded as an Information message); Keep mine once none is left.
    std::vector<ChangedFileChoice> changedFileAnswers;

    ChangedFileChoice askAboutChangedFile(QWidget* owner, const QString& text) override {
        messages.push_back({MessageKind::Information, text, owner});
        if (changedFileAnswers.empty()) {
            return ChangedFileChoice::KeepMine;
        }
        const ChangedFileChoice answer = changedFileAnswers.front();
        changedFileAnswers.erase(changedFileAnswers.begin());
        return answer;
    }

    void showMessage(QWidget* owner, MessageKind kind, const QString& text) override {
        messages.push_back({kind, text, owner});
        if (whileMessageShows) {
            std::exchange(whileMessageShows, {})();
        }
    }

    QString chooseConfigFile(QWidget*, FileChoice choice, const QString& folder) override {
        fileQuestions.push_back(choice);
        startFolder = folder;
        return fileAnswer;
    }

    QString chooseSaveFile(QWidget*, SaveChoice choice, const QString& suggestion) override {
        saveQuestions.push_back(choice);
        saveSuggestion = suggestion;
        return saveAnswer;
    }

    QString chooseOpenFile(QWidget*, OpenChoice choice, const QString&) override {
        openQuestions.push_back(choice);
        return openAnswer;
    }

    std::optional<CableForm> askCableMeasurement(QWidget*, const CableForm& start,
                                                 const QString&) override {
        cableFormQuestions.push_back(start);
        return cableFormAnswer;
    }

    QString askCableName(QWidget*, const QString& suggestion) override {
        cableNameQuestions.push_back(suggestion);
        return cableNameAnswer;
    }

    bool openViewer(const QString& absolutePath) override {
        viewed.push_back(absolutePath);
        return viewerOpens;
    }
};

// The desktop's real message boxes and file dialogs, with the viewer only recorded.
class RecordingDesktopDialogs : public DesktopDialogs {
  public:
    std::vector<QString> viewed;
    bool openViewer(const QString& absolutePath) override {
        viewed.push_back(absolutePath);
        return true;
    }
};

template <typename Widget>
Widget& find(const QWidget& window, int id) {
    Widget* widget = control<Widget>(window, id);
    if (widget == nullptr) {
        qFatal("control %d is missing", id);
    }
    return *widget;
}

// Shows a sweep held whole in a plot window, with the views' numbers for the window's reference,
// as a calculation hands its sweep over.
inline void showSweep(PlotWindow& window, const SweepResult& sweep, const QString& cableName) {
    auto compact = std::make_shared<const CompactSweep>(compactSweep(sweep));
    const double ohms = window.chosenReference().value_or(compact->request().line.zo);
    const double balun = rangeMarks(window.tunerPanel().range(), ohms).swrBalunRatio;
    window.setPlotData(makePlotData(std::move(compact), ohms, balun), cableName);
}

// The full numbers of the sweep a plot shows, as the core's collectSweep makes them.
inline SweepResult fullSweep(const PlotData& data) {
    return collectSweep(data.sweep->request(), data.rows());
}

inline QLineEdit& edit(const QWidget& window, int id) {
    return find<QLineEdit>(window, id);
}
inline QPushButton& button(const QWidget& window, int id) {
    return find<QPushButton>(window, id);
}
inline QComboBox& cableList(const QWidget& window) {
    return find<QComboBox>(window, kCableList);
}
inline QString labelText(const QWidget& window, int id) {
    return find<QLabel>(window, id).text();
}

// Replaces an edit's text the way a person does: select all, then type.
inline void typeInto(QLineEdit& field, const QString& text) {
    field.setFocus();
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_Delete);
    QTest::keyClicks(&field, text);
}

// Runs start-up, the modal window and shutdown in `folder`. `script` runs once the window is
// up; whatever it leaves open, the window is then closed with Esc, so a failed check inside the
// script cannot leave the test waiting.
inline int runProgram(AppState& state, UserDialogs& dialogs, const std::filesystem::path& folder,
                      const std::function<void(CLumavexDlg&)>& script) {
    CLumavexApp program(state, dialogs, folder);
    QTimer::singleShot(0, [&] {
        CLumavexDlg* window = program.mainWindow();
        if (window == nullptr) {
            return;
        }
        if (QTest::qWaitForWindowActive(window)) {
            script(*window);
        } else {
            QTest::qFail("the main window did not become active", __FILE__, __LINE__);
        }
        if (window->isVisible()) {
            window->reject();
        }
    });
    return program.InitInstance();
}

// The lines of a file that ends every line in CR LF.
inline QStringList crlfLines(const std::string& bytes) {
    QStringList lines = qtext(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.constLast().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

}  // namespace lumavex::ui::testing
