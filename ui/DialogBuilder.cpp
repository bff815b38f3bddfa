#include "lumavex/ui/DialogBuilder.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "lumavex/ui/TextBridge.h"

namespace lumavex::ui {

namespace {

// Average character width as Windows measures it for dialog units: the width of the 52 Latin
// letters, divided by 52 and rounded.
int averageCharWidth(const QFontMetrics& metrics) {
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return (letters / 26 + 1) / 2;
}

int scaled(int units, int pixelsPerBase, int base) {
    return (units * pixelsPerBase + base / 2) / base;
}

QWidget* createControl(QWidget& dialog, const ControlDescriptor& item, const QIcon& icon,
                       const DialogUnits& units) {
    const QRect box = units.toPixels(item.x, item.y, item.w, item.h);
    QWidget* widget = nullptr;
    switch (item.kind) {
        case ControlKind::GroupBox: {
            widget = new QGroupBox(qtext(item.text), &dialog);
            widget->setGeometry(box);
            break;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(qtext(item.text), &dialog);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // A label is never narrower than its text, so no text is cut off when the desktop
            // font runs wider than the one the template was drawn for.
            label->setGeometry(box.x(), box.y(), std::max(box.width(), label->sizeHint().width()),
                               std::max(box.height(), label->sizeHint().height()));
            widget = label;
            break;
        }
        case ControlKind::DropDownList: {
            auto* list = new QComboBox(&dialog);
            list->setEditable(false);
            list->setInsertPolicy(QComboBox::NoInsert);
            // The template height includes the dropped list; the closed box is one line high.
            list->setGeometry(box.x(), box.y(), box.width(), list->sizeHint().height());
            widget = list;
            break;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(&dialog);
            edit->setAlignment(item.rightAligned ? Qt::AlignRight : Qt::AlignLeft);
            edit->setGeometry(box);
            widget = edit;
            break;
        }
        case ControlKind::Button:
        case ControlKind::DefaultButton: {
            auto* button = new QPushButton(qtext(item.text), &dialog);
            button->setAutoDefault(true);
            button->setDefault(item.kind == ControlKind::DefaultButton);
            button->setGeometry(box);
            widget = button;
            break;
        }
        case ControlKind::Icon: {
            auto* picture = new QLabel(&dialog);
            const QPixmap pixmap = icon.pixmap(32, 32);
            picture->setPixmap(pixmap);
            picture->setGeometry(box.x(), box.y(), pixmap.width(), pixmap.height());
            widget = picture;
            break;
        }
    }
    if (item.id != -1) {
        widget->setObjectName(controlName(item.id));
    }
    return widget;
}

}  // namespace

QRect DialogUnits::toPixels(int x, int y, int w, int h) const {
    return {scaled(x, charWidth, 4), scaled(y, charHeight, 8), scaled(w, charWidth, 4),
            scaled(h, charHeight, 8)};
}

DialogUnits dialogUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    return {averageCharWidth(metrics), metrics.height()};
}

QFont dialogFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(8);
    return font;
}

void buildControls(QDialog& dialog, const DialogTemplate& dialogTemplate, const QIcon& icon) {
    dialog.setFont(dialogFont());
    dialog.setWindowTitle(qtext(dialogTemplate.caption));
    const DialogUnits units = dialogUnitsOf(dialog.font());
    const QRect size = units.toPixels(0, 0, dialogTemplate.width, dialogTemplate.height);

    // The page keeps the template's size; the area shows scroll bars only while the window is
    // smaller than it. Neither takes the focus, so the Tab order is the controls' alone.
    auto* area = new QScrollArea(&dialog);
    area->setObjectName(QLatin1String(kTemplateAreaName));
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(false);
    auto* page = new QWidget;
    page->resize(size.size());
    area->setWidget(page);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);

    std::vector<QWidget*> created;
    created.reserve(dialogTemplate.controls.size());
    for (const ControlDescriptor& item : dialogTemplate.controls) {
        created.push_back(createControl(*page, item, icon, units));
    }

    // A mnemonic on a label moves the focus to the next control in template order that takes it.
    for (std::size_t i = 0; i < created.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(created[i]);
        if (label == nullptr || !label->text().contains(QLatin1Char('&'))) {
            continue;
        }
        const auto next = std::find_if(
            created.begin() + static_cast<std::ptrdiff_t>(i) + 1, created.end(),
            [](const QWidget* widget) { return widget->focusPolicy() & Qt::TabFocus; });
        if (next != created.end()) {
            label->setBuddy(*next);
        }
    }

    dialog.resize(size.width(), size.height());
}

QString controlName(int id) {
    return QString::number(id);
}

}  // namespace lumavex::ui
