// The charts' colours against their background, worked out from the palette: every trace and
// the tuner's limits at least 3:1, the shading of good lengths at least 1.5:1 (WCAG 2.1's
// contrast ratio), on the Fusion style's light palette, the dark one of the manual's pictures and
// the palettes of high-contrast and grey desktops.

#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <memory>

#include "lumavex/ui/ChartStyle.h"

Q_DECLARE_METATYPE(QPalette)

namespace lumavex::ui::testing {

namespace {

QPalette paletteOf(const QColor& base, const QColor& text, const QColor& highlight) {
    QPalette palette;
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Window, base);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Highlight, highlight);
    return palette;
}

}  // namespace

class ChartStyleTest : public QObject {
    Q_OBJECT

  private slots:
    // Figures the guidelines and their tools publish: black on white 21:1, #767676 on white
    // 4.54:1 (the lightest grey that passes for text), any colour against itself 1:1.
    void contrastRatioIsTheGuidelinesOne() {
        QCOMPARE(qRound(contrastRatio(Qt::black, Qt::white) * 100), 2100);
        QCOMPARE(qRound(contrastRatio(QColor(0x767676), Qt::white) * 100), 454);
        QCOMPARE(contrastRatio(QColor(0x0072B2), QColor(0x0072B2)), 1.0);
        QCOMPARE(drawnOver(QColor(0, 0, 0, 0), Qt::white), QColor(Qt::white));
        QCOMPARE(drawnOver(QColor(0, 0, 0, 255), Qt::white), QColor(Qt::black));
    }

    void everyLineAndShadingStandsOut_data() {
        QTest::addColumn<QPalette>("palette");
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        QTest::addRow("Fusion light") << fusion->standardPalette();
        QTest::addRow("Fusion dark") << darkFusionPalette();
        QTest::addRow("high contrast, white on black")
            << paletteOf(Qt::black, Qt::white, QColor(0x1AEBFF));
        QTest::addRow("high contrast, black on white")
            << paletteOf(Qt::white, Qt::black, QColor(0x37006E));
        // Grey, where neither black nor white lies far away, and a highlight near the base.
        QTest::addRow("mid grey") << paletteOf(QColor(0x808080), Qt::black, QColor(0x8A8A8A));
        QTest::addRow("dark blue-grey")
            << paletteOf(QColor(30, 32, 36), QColor(230, 230, 230), QColor(0x3D5A80));
    }

    void everyLineAndShadingStandsOut() {
        QFETCH(QPalette, palette);
        const QColor base = palette.color(QPalette::Base);
        QStringList faint;
        const auto check = [&](const QString& what, const QColor& colour, double least) {
            const double ratio = contrastRatio(drawnOver(colour, base), base);
            if (ratio < least) {
                faint << QStringLiteral("%1 %2: %3:1").arg(what, colour.name()).arg(ratio);
            }
        };
        for (int slot = 0; slot < 8; ++slot) {
            check(QStringLiteral("trace %1").arg(slot + 1), traceColour(slot, palette),
                  kLineContrast);
            check(QStringLiteral("receding trace %1").arg(slot + 1),
                  recedingTraceColour(slot, palette), kLineContrast);
        }
        check(QStringLiteral("limit lines"), limitPen(palette).color(), kLineContrast);
        check(QStringLiteral("shading"), shadeColour(palette), kShadeContrast);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QLatin1Char('\n'))));
        // The shading stays translucent where the highlight allows, so lines show through.
        if (contrastRatio(palette.color(QPalette::Highlight), base) > 2 * kShadeContrast) {
            QVERIFY(shadeColour(palette).alpha() < 255);
        }
    }

    // Colours that already stand out keep their Okabe-Ito hue and value; only the faint ones
    // move, and a receding trace lies nearer the background than its full colour.
    void colourIsChangedOnlyAsFarAsNeeded() {
        const QPalette dark = darkFusionPalette();
        QCOMPARE(traceColour(6, dark), QColor::fromRgb(0xF0E442));  // yellow on dark: kept
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        const QPalette light = fusion->standardPalette();
        QCOMPARE(traceColour(0, light), QColor::fromRgb(0x0072B2));  // blue on white: kept
        QVERIFY(traceColour(0, dark) != QColor::fromRgb(0x0072B2));  // blue on dark: lightened
        const QColor base = dark.color(QPalette::Base);
        for (int slot = 0; slot < 8; ++slot) {
            QVERIFY(contrastRatio(recedingTraceColour(slot, dark), base) <=
                    contrastRatio(traceColour(slot, dark), base));
        }
        QVERIFY(traceWidth(true, 8) > traceWidth(false, 3));
        QVERIFY(traceWidth(false, 3) > traceWidth(false, kTracesBeforeReceding + 1));
    }
};

}  // namespace lumavex::ui::testing

QTEST_MAIN(lumavex::ui::testing::ChartStyleTest)
#include "chart_style_test.moc"
