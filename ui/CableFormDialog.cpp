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

}  // namespace

std::optional<CableForm> askCableFormOnDesktop(QWidget* owner, const CableForm& start,
                                               const QString& folder) {
    QDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("Measure Cable"));
    dialog.setWindowModality(Qt::ApplicationModal);

    const std::array<QRadioButton*, 3> ways{
        new QRadioButton(QStringLiteral("&Open and short at the far end")),
        new QRadioButton(QStringLiteral("&Two-port, port 1 at the near end")),
        new QRadioButton(QStringLiteral("&Known resistance at the far end")),
    };
    auto* wayGroup = new QButtonGroup(&dialog);
    for (std::size_t i = 0; i < ways.size(); ++i) {
        wayGroup->addButton(ways[i], static_cast<int>(i));
    }
    ways[static_cast<std::size_t>(start.way)]->setChecked(true);
    const FileRow first = fileRow(dialog, start.first, folder);
    const FileRow second = fileRow(dialog, start.second, folder);
    second.label->setText(QStringLiteral("&Short:"));
    auto* length = numberField(0.0, 100000.0, 3, start.lengthM, QStringLiteral(" m"));
    auto* guess = numberField(0.01, 1.0, 3, start.velocityFactorGuess);
    guess->setSingleStep(0.01);
    guess->setToolTip(QStringLiteral(
        "Picks the branch of the line's phase at the lowest frequency; a file that begins where "
        "the line is a fraction of a wavelength long needs no close guess"));
    auto* load = numberField(0.0, 1e6, 1, start.loadOhms, QStringLiteral(" \u03A9"));
    auto* assumeCable =
        new QRadioButton(QStringLiteral("the selected cable's, %1").arg(start.cableName));
    auto* assumeZo = new QRadioButton(QStringLiteral("a real Z&o of"));
    auto* zo = numberField(0.1, 99999.0, 1, start.zo, QStringLiteral(" \u03A9"));
    (start.assumeCable && !start.cableName.isEmpty() ? assumeCable : assumeZo)->setChecked(true);
    assumeCable->setEnabled(!start.cableName.isEmpty());
    auto* zoRow = new QWidget;
    auto* zoLayout = new QHBoxLayout(zoRow);
    zoLayout->setContentsMargins(0, 0, 0, 0);
    zoLayout->addWidget(assumeZo);
    zoLayout->addWidget(zo);
    zoLayout->addStretch();
    auto* assumed = new QWidget;
    auto* assumedLayout = new QVBoxLayout(assumed);
    assumedLayout->setContentsMargins(0, 0, 0, 0);
    assumedLayout->addWidget(assumeCable);
    assumedLayout->addWidget(zoRow);
    auto* loadLabel = new QLabel(QStringLiteral("&Resistance:"));
    loadLabel->setBuddy(load);
    auto* assumedLabel = new QLabel(QStringLiteral("Z0 assumed:"));
    auto* note = new QLabel(QStringLiteral(
        "With a known load the velocity factor comes out well, the loss only roughly."));
    note->setWordWrap(true);

    auto* form = new QFormLayout;
    auto* wayBox = new QWidget;
    auto* wayLayout = new QVBoxLayout(wayBox);
    wayLayout->setContentsMargins(0, 0, 0, 0);
    for (QRadioButton* way : ways) {
        wayLayout->addWidget(way);
    }
    form->addRow(QStringLiteral("Measured as:"), wayBox);
    form->addRow(first.label, first.row);
    form->addRow(second.label, second.row);
    auto* lengthLabel = new QLabel(QStringLiteral("&Length of the line:"));
    lengthLabel->setBuddy(length);
    form->addRow(lengthLabel, length);
    auto* guessLabel = new QLabel(QStringLiteral("&Velocity factor guess:"));
    guessLabel->setBuddy(guess);
    form->addRow(guessLabel, guess);
    form->addRow(loadLabel, load);
    form->addRow(assumedLabel, assumed);
    form->addRow(note);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Measure"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // The rows each way needs, and Measure only once they are filled in.
    const auto update = [&] {
        const auto way = static_cast<CableWay>(wayGroup->checkedId());
        first.label->setText(way == CableWay::OpenShort ? QStringLiteral("O&pen:")
                             : way == CableWay::TwoPort ? QStringLiteral("T&wo-port:")
                                                        : QStringLiteral("Measure&ment:"));
        const bool openShort = way == CableWay::OpenShort;
        const bool known = way == CableWay::KnownLoad;
        for (QWidget* widget : {static_cast<QWidget*>(second.label), second.row}) {
            widget->setVisible(openShort);
        }
        for (QWidget* widget :
             {static_cast<QWidget*>(loadLabel), static_cast<QWidget*>(load),
              static_cast<QWidget*>(assumedLabel), assumed, static_cast<QWidget*>(note)}) {
            widget->setVisible(known);
        }
        zo->setEnabled(assumeZo->isChecked());
        buttons->button(QDialogButtonBox::Ok)
            ->setEnabled(!first.path->text().trimmed().isEmpty() &&
                         (!openShort || !second.path->text().trimmed().isEmpty()) &&
                         length->value() > 0.0);
        dialog.adjustSize();
    };
    QObject::connect(wayGroup, &QButtonGroup::idToggled, &dialog, update);
    QObject::connect(assumeZo, &QRadioButton::toggled, &dialog, update);
    for (QLineEdit* path : {first.path, second.path}) {
        QObject::connect(path, &QLineEdit::textChanged, &dialog, update);
    }
    QObject::connect(length, &QDoubleSpinBox::valueChanged, &dialog, update);
    update();

    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    CableForm answer = start;
    answer.way = static_cast<CableWay>(wayGroup->checkedId());
    answer.first = first.path->text().trimmed();
    answer.second = second.path->text().trimmed();
    answer.lengthM = length->value();
    answer.velocityFactorGuess = guess->value();
    answer.loadOhms = load->value();
    answer.assumeCable = assumeCable->isChecked();
    answer.zo = zo->value();
    return answer;
}

}  // namespace lumavex::ui
