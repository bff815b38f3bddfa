#pragma once

#include <QLabel>
#include <QString>

class QResizeEvent;

// A line of text that wraps at its width and is exactly as tall as that takes. Unlike a QLabel
// with word wrap, it does not ask its layout for a height at each width: a window's page in a
// scroll area would then be made as tall as its content would like to be, and scroll where it
// need not. Its height is set here instead, for each new text and width.

namespace lumavex::ui {

class WrappingLabel final : public QLabel {
  public:
    enum class Height {
        OfText,   // as tall as the text shown needs
        Tallest,  // as tall as the tallest text shown at this width: a read-out that changes as
                  // the pointer moves keeps still, and so do the views above it
    };
    explicit WrappingLabel(Height height = Height::OfText, QWidget* parent = nullptr);

    // Sets the text and the height it needs (hides QLabel's, which cannot do the second).
    void setText(const QString& text);
    void clear() { setText(QString()); }
    // Its height is set here, not asked of the layout at each width.
    bool hasHeightForWidth() const override { return false; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void fitHeight(bool newWidth);

    Height height_;
};

}  // namespace lumavex::ui
