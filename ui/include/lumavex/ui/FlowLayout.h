#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

// A row of controls that continues on a new line where the next one would not fit, so that a
// window's buttons stay whole and reachable on a narrow screen or with a large desktop font.
// It is the layout of a widget of its own (a row), as tall as its lines at its width.

namespace lumavex::ui {

class FlowLayout final : public QLayout {
  public:
    explicit FlowLayout(QWidget* row);
    ~FlowLayout() override;
    FlowLayout(const FlowLayout&) = delete;
    FlowLayout& operator=(const FlowLayout&) = delete;

    // Room that takes the rest of its line, pushing what follows to the line's right end (as a
    // box layout's stretch does): the items after it keep to the right while they fit there.
    void addStretch();

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

  private:
    // Lays the items out in `rect` (only measures when `apply` is false); returns the height used.
    int arrange(const QRect& rect, bool apply) const;
    int spacingBetween() const;

    QList<QLayoutItem*> items_;
    QList<int> stretches_;  // indices of items that are stretches
};

}  // namespace lumavex::ui
