#pragma once

#include <QLineEdit>

#include "lumavex/fields/FieldReading.h"

// The mark on a slot field whose text the field rules do not take as typed: a thick frame in a
// colour that stands out on light and dark backgrounds alike, so that it is seen by its shape
// as well as its colour, and a tooltip saying what is used and why. The reading and its sentence
// come from the core; the window only shows them.

namespace lumavex::ui {

// The dynamic property that carries the mark; true while the field is marked.
inline constexpr char kMarkProperty[] = "misread";

// Marks the field, or clears its mark, after the reading of its current text.
void showFieldReading(QLineEdit& edit, const FieldReading& reading);

// Marks a field with a reason (its tooltip and, for screen readers, its accessible description),
// or clears the mark and the reason.
void markField(QLineEdit& edit, const QString& reason);
void clearFieldMark(QLineEdit& edit);

// The reason on a sweep field that was empty when a calculation was refused for it.
inline constexpr char kEmptySweepFieldReason[] = "Empty: the sweep needs a value here.";

}  // namespace lumavex::ui
