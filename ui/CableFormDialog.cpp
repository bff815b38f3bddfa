#include <QBoxLayout>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "lumavex/ui/CableForm.h"
#include "lumavex/ui/DialogTemplates.h"
#include "lumavex/ui/TextBridge.h"

namespace lumavex::ui {

namespace {

// A file field with its Browse... button, which opens Qt's own dialog in `folder`.
struct FileRow {
    QLabel* label = nullptr;
    QLineEdit* path = nullptr;
    QWidget* row = nullptr;
};

FileRow fileRow(QDialog& dialog, const QString& text, const QString& folder) {
    FileRow out;
    out.path = new QLineEdit(text);
    out.path->setMinimumWidth(360);
    auto* browse = new QPushButton(QStringLiteral("Browse\u2026"));
    out.row = new QWidget;
    auto* layout = new QHBoxLayout(out.row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(out.path, 1);
    layout->addWidget(browse);
    out.label = new QLabel;
    out.label->setBuddy(out.path);
    QObject::connect(browse, &QPushButton::clicked, &dialog, [&dialog, path = out.path, folder] {
        QFileDialog files(&dialog, QStringLiteral("Choose a Measurement"),
                          path->text().isEmpty() ? folder : path->text());
        files.setNameFilters(QStringList{
            QStringLiteral("Measurements (*.s1p *.S1P *.s2p *.S2P *.ts *.TS *.csv *.CSV)"),
            qtext(kAllFilesFilter)});
        files.setFileMode(QFileDialog::ExistingFile);
#ifndef Q_OS_WIN
        files.setOption(QFileDialog::DontUseNativeDialog);
#endif
        if (files.exec() == QDialog::Accepted && !files.selectedFiles().isEmpty()) {
            path->setText(files.selectedFiles().constFirst());
        }
    });
    return out;
}

QDoubleSpinBox* numberField(double low, double high, int decimals, double value,
                            const QString& suffix = {}) {
    auto* field = new QDoubleSpinBox;
    field->setRange(low, high);
    field->setDecimals(decimals);
    field->setValue(value);
    field->setSuffix(suffix);
    return field;
}

// The dialog's controls, for its steps below.
struct CableFormControls {
    std::array<QRadioButton*, 3> ways{};
    QButtonGroup* wayGroup = nullptr;
    FileRow first;
    FileRow second;
    QDoubleSpinBox* length = nullptr;
    QDoubleSpinBox* guess = nullptr;
    QDoubleSpinBox* load = nullptr;
    QRadioButton* assumeCable = nullptr;
    QRadioButton* assumeZo = nullptr;
    QDoubleSpinBox* zo = nullptr;
    QLabel* loadLabel = nullptr;
    QLabel* assumedLabel = nullptr;
    QWidget* assumed = nullptr;
    QLabel* note = nullptr;
    QDialogButtonBox* buttons = nullptr;
};

// The controls, filled in from `start`.
CableFormControls makeControls(QDialog& dialog, const CableForm& start, const QString& folder) {
    CableFormControls c;
    c.ways = {
        new QRadioButton(QStringLiteral("&Open and short at the far end")),
        new QRadioButton(QStringLiteral("&Two-port, port 1 at the near end")),
        new QRadioButton(QStringLiteral("&Known resistance at the far end")),
    };
    c.wayGroup = new QButtonGroup(&dialog);
    for (std::size_t i = 0; i < c.ways.size(); ++i) {
        c.wayGroup->addButton(c.ways[i], static_cast<int>(i));
    }
    c.ways[static_cast<std::size_t>(start.way)]->setChecked(true);
    c.first = fileRow(dialog, start.first, folder);
    c.second = fileRow(dialog, start.second, folder);
    c.second.label->setText(QStringLiteral("&Short:"));
    c.length = numberField(0.0, 100000.0, 3, start.lengthM, QStringLiteral(" m"));
    c.guess = numberField(0.01, 1.0, 3, start.velocityFactorGuess);
    c.guess->setSingleStep(0.01);
    c.guess->setToolTip(QStringLiteral(
        "Picks the branch of the line's phase at the lowest frequency; a file that begins where "
        "the line is a fraction of a wavelength long needs no close guess"));
    c.load = numberField(0.0, 1e6, 1, start.loadOhms, QStringLiteral(" \u03A9"));
    c.assumeCable =
        new QRadioButton(QStringLiteral("the selected cable's, %1").arg(start.cableName));
    c.assumeZo = new QRadioButton(QStringLiteral("a real Z&o of"));
    c.zo = numberField(0.1, 99999.0, 1, start.zo, QStringLiteral(" \u03A9"));
    (start.assumeCable && !start.cableName.isEmpty() ? c.assumeCable : c.assumeZo)
        ->setChecked(true);
    c.assumeCable->setEnabled(!start.cableName.isEmpty());
    auto* zoRow = new QWidget;
    auto* zoLayout = new QHBoxLayout(zoRow);
    zoLayout->setContentsMargins(0, 0, 0, 0);
    zoLayout->addWidget(c.assumeZo);
    zoLayout->addWidget(c.zo);
    zoLayout->addStretch();
    c.assumed = new QWidget;
    auto* assumedLayout = new QVBoxLayout(c.assumed);
    assumedLayout->setContentsMargins(0, 0, 0, 0);
    assumedLayout->addWidget(c.assumeCable);
    assumedLayout->addWidget(zoRow);
    c.loadLabel = new QLabel(QStringLiteral("&Resistance:"));
    c.loadLabel->setBuddy(c.load);
    c.assumedLabel = new QLabel(QStringLiteral("Z0 assumed:"));
    c.note = new QLabel(QStringLiteral(
        "With a known load the velocity factor comes out well, the loss only roughly."));
    c.note->setWordWrap(true);
    return c;
}

// The form's rows in order, and Measure and Cancel under them.
void layOut(QDialog& dialog, CableFormControls& c) {
    auto* form = new QFormLayout;
    auto* wayBox = new QWidget;
    auto* wayLayout = new QVBoxLayout(wayBox);
    wayLayout->setContentsMargins(0, 0, 0, 0);
    for (QRadioButton* way : c.ways) {
        wayLayout->addWidget(way);
    }
    form->addRow(QStringLiteral("Measured as:"), wayBox);
    form->addRow(c.first.label, c.first.row);
    form->addRow(c.second.label, c.second.row);
    auto* lengthLabel = new QLabel(QStringLiteral("&Length of the line:"));
    lengthLabel->setBuddy(c.length);
    form->addRow(lengthLabel, c.length);
    auto* guessLabel = new QLabel(QStringLiteral("&Velocity factor guess:"));
    guessLabel->setBuddy(c.guess);
    form->addRow(guessLabel, c.guess);
    form->addRow(c.loadLabel, c.load);
    form->addRow(c.assumedLabel, c.assumed);
    form->addRow(c.note);

    c.buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    c.buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Measure"));
    QObject::connect(c.buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(c.buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(c.buttons);
}

// The rows each way needs, and Measure only once they are filled in.
void showWayRows(QDialog& dialog, const CableFormControls& c) {
    const auto way = static_cast<CableWay>(c.wayGroup->checkedId());
    c.first.label->setText(way == CableWay::OpenShort ? QStringLiteral("O&pen:")
                           : way == CableWay::TwoPort ? QStringLiteral("T&wo-port:")
                                                      : QStringLiteral("Measure&ment:"));
    const bool openShort = way == CableWay::OpenShort;
    const bool known = way == CableWay::KnownLoad;
    for (QWidget* widget : {static_cast<QWidget*>(c.second.label), c.second.row}) {
        widget->setVisible(openShort);
    }
    for (QWidget* widget :
         {static_cast<QWidget*>(c.loadLabel), static_cast<QWidget*>(c.load),
          static_cast<QWidget*>(c.assumedLabel), c.assumed, static_cast<QWidget*>(c.note)}) {
        widget->setVisible(known);
    }
    c.zo->setEnabled(c.assumeZo->isChecked());
    c.buttons->button(QDialogButtonBox::Ok)
        ->setEnabled(!c.first.path->text().trimmed().isEmpty() &&
                     (!openShort || !c.second.path->text().trimmed().isEmpty()) &&
                     c.length->value() > 0.0);
    dialog.adjustSize();
}

// What the user answered, over what the dialog started from.
CableForm answerOf(const CableFormControls& c, CableForm answer) {
    answer.way = static_cast<CableWay>(c.wayGroup->checkedId());
    answer.first = c.first.path->text().trimmed();
    answer.second = c.second.path->text().trimmed();
    answer.lengthM = c.length->value();
    answer.velocityFactorGuess = c.guess->value();
    answer.loadOhms = c.load->value();
    answer.assumeCable = c.assumeCable->isChecked();
    answer.zo = c.zo->value();
    return answer;
}

}  // namespace

std::optional<CableForm> askCableFormOnDesktop(QWidget* owner, const CableForm& start,
                                               const QString& folder) {
    QDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("Measure Cable"));
    dialog.setWindowModality(Qt::ApplicationModal);
    CableFormControls c = makeControls(dialog, start, folder);
    layOut(dialog, c);
    const auto update = [&dialog, &c] { showWayRows(dialog, c); };
    QObject::connect(c.wayGroup, &QButtonGroup::idToggled, &dialog, update);
    QObject::connect(c.assumeZo, &QRadioButton::toggled, &dialog, update);
    for (QLineEdit* path : {c.first.path, c.second.path}) {
        QObject::connect(path, &QLineEdit::textChanged, &dialog, update);
    }
    QObject::connect(c.length, &QDoubleSpinBox::valueChanged, &dialog, update);
    update();
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return answerOf(c, start);
}

}  // namespace lumavex::ui
