#include "lumavex/ui/TypingLimit.h"

#include <QValidator>
#include <algorithm>

namespace lumavex::ui {

namespace {

// Compares every change with the last text the edit held. Of what a change inserts, only as much
// is kept as fits beside the untouched rest within the limit: typing at the limit does nothing,
// a paste is cut to the room left, and deleting always works, also in a text that the program
// made longer than the limit.
class TypingLimitValidator final : public QValidator {
  public:
    TypingLimitValidator(int limit, QLineEdit& edit)
        : QValidator(&edit), limit_(limit), accepted_(edit.text()) {
        QObject::connect(&edit, &QLineEdit::textChanged, this,
                         [this](const QString& text) { accepted_ = text; });
    }

    void setLimit(int limit) { limit_ = limit; }
    void expect(const QString& text) { accepted_ = text; }

    State validate(QString& input, int& pos) const override {
        if (input.size() <= limit_ || input == accepted_) {
            return Acceptable;
        }
        const qsizetype common = std::min(input.size(), accepted_.size());
        qsizetype prefix = 0;
        while (prefix < common && input[prefix] == accepted_[prefix]) {
            ++prefix;
        }
        qsizetype suffix = 0;
        while (suffix < common - prefix &&
               input[input.size() - 1 - suffix] == accepted_[accepted_.size() - 1 - suffix]) {
            ++suffix;
        }
        const qsizetype inserted = input.size() - prefix - suffix;
        const qsizetype room = std::max<qsizetype>(0, limit_ - (prefix + suffix));
        if (inserted > room) {
            input.remove(prefix + room, inserted - room);
            pos = static_cast<int>(prefix + room);
        }
        return Acceptable;
    }

  private:
    int limit_;
    QString accepted_;
};

TypingLimitValidator* limitOf(const QLineEdit& edit) {
    for (QObject* child : edit.children()) {
        if (auto* limit = dynamic_cast<TypingLimitValidator*>(child)) {
            return limit;
        }
    }
    return nullptr;
}

}  // namespace

void setTypingLimit(QLineEdit& edit, int limit) {
    if (TypingLimitValidator* existing = limitOf(edit)) {
        existing->setLimit(limit);
        return;
    }
    edit.setValidator(new TypingLimitValidator(limit, edit));
}

void setProgramText(QLineEdit& edit, const QString& text) {
    if (TypingLimitValidator* limit = limitOf(edit)) {
        limit->expect(text);
    }
    edit.setText(text);
}

}  // namespace lumavex::ui
