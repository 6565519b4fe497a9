// Contrast of the theme's texts and button labels: the ratios themselves, then every text colour of the
// theme on the surfaces it is drawn on, read from the theme as the screens see it.

#include "app_theme/color_contrast.h"

#include "test_environment.h"
#include "view_harness.h"
#include "widget_views.h"

#include <QColor>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace WidgetViews;

class TestThemeContrast : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;

private Q_SLOTS:
    void ratioFollowsRelativeLuminance_data()
    {
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("expected");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("either way round") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("a colour on itself") << QColor(0xEB5333) << QColor(0xEB5333) << 1.0;
        QTest::newRow("mid grey on white") << QColor(0x767676) << QColor(Qt::white) << 4.54;
        QTest::newRow("white on light orange") << QColor(Qt::white) << QColor(0xF9AD42) << 1.89;
        // Translucent black at 54 % over white reads as #757575.
        QTest::newRow("translucent text") << QColor::fromRgba(0x8A000000) << QColor(Qt::white) << 4.61;
    }

    void ratioFollowsRelativeLuminance()
    {
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        QFETCH(double, expected);
        QCOMPARE(qRound(ColorContrast::ratio(foreground, background) * 100) / 100.0, expected);
    }

    void buttonLabelsAreWhiteUnlessTheFillIsTooLight_data()
    {
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("label");
        QTest::newRow("primary") << QColor(0xEB5333) << QColor(Qt::white);
        QTest::newRow("success") << QColor(0x48A53A) << QColor(Qt::white);
        QTest::newRow("light orange") << QColor(0xF9AD42) << QColor::fromRgba(ColorContrast::DarkLabel);
        QTest::newRow("white") << QColor(Qt::white) << QColor::fromRgba(ColorContrast::DarkLabel);
    }

    void buttonLabelsAreWhiteUnlessTheFillIsTooLight()
    {
        QFETCH(QColor, fill);
        QFETCH(QColor, label);
        QCOMPARE(ColorContrast::labelColorOn(fill), label);
    }

    void coloursDarkenOnlyAsFarAsReadingNeeds_data()
    {
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<bool>("kept");
        QTest::newRow("error red") << QColor(0xF31717) << false;
        QTest::newRow("neutral grey") << QColor(0x9E9E9E) << false;
        QTest::newRow("success green") << QColor(0x48A53A) << false;
        QTest::newRow("white") << QColor(Qt::white) << false;
        QTest::newRow("already dark") << QColor(0x22242A) << true;
    }

    void coloursDarkenOnlyAsFarAsReadingNeeds()
    {
        QFETCH(QColor, fill);
        QFETCH(bool, kept);
        // A notice's fill under white text; the same colour as a text on a white card.
        const QColor darker = ColorContrast::readableAgainst(fill, Qt::white);
        QVERIFY2(ColorContrast::ratio(Qt::white, darker) >= ColorContrast::TextMinimum, qPrintable(darker.name()));
        QCOMPARE(darker == fill, kept);
        if (!kept) {
            // Not darker than needed, and the same hue.
            QVERIFY(ColorContrast::ratio(Qt::white, darker.lighter(106)) < ColorContrast::TextMinimum);
            QVERIFY2(qAbs(darker.hsvHue() - fill.hsvHue()) <= 1, qPrintable(darker.name()));
        }
    }

    void theThemesTextsAndLabelsReadOnTheirSurfaces()
    {
        ViewHarness harness;
        QQuickItem *root = harness.loadData(snippet(R"qml(
            readonly property var style: AppStyle
        )qml"));
        QVERIFY(root);
        QObject *style = root->property("style").value<QObject *>();
        QVERIFY(style);
        const auto color = [style](const char *name) { return style->property(name).value<QColor>(); };
        const QColor white(Qt::white);
        const QColor background = color("backgroundColor");

        for (const char *text : {"textColor", "dimmedTextColor", "greyColor", "secondaryTextColor", "errorColor",
                                 "hintTextColor"}) {
            for (const QColor &surface : {white, background}) {
                const qreal ratio = ColorContrast::ratio(color(text), surface);
                QVERIFY2(ratio >= ColorContrast::TextMinimum,
                         qPrintable(u"%1 on %2: %3"_s.arg(QLatin1String(text), surface.name()).arg(ratio)));
            }
        }
        // The texts in the primary, light orange and green also lie on the light greys of the panes beside the catalogue and of the action bars.
        for (const char *text : {"primaryTextColor", "accentTextColor", "successTextColor"}) {
            for (const QColor &surface : {white, background, QColor(0xEDECEC), QColor(0xF7F7F8)}) {
                const qreal ratio = ColorContrast::ratio(color(text), surface);
                QVERIFY2(ratio >= ColorContrast::TextMinimum,
                         qPrintable(u"%1 on %2: %3"_s.arg(QLatin1String(text), surface.name()).arg(ratio)));
            }
        }
        // The bold labels of filled buttons, and the full text ratio on the light orange of the main ones.
        for (const char *fill : {"primaryColor", "secondaryColor", "greyColor", "successColor", "errorColor"}) {
            const qreal ratio = ColorContrast::ratio(ColorContrast::labelColorOn(color(fill)), color(fill));
            QVERIFY2(ratio >= ColorContrast::LargeMinimum,
                     qPrintable(u"label on %1: %2"_s.arg(QLatin1String(fill)).arg(ratio)));
        }
        QVERIFY(ColorContrast::ratio(ColorContrast::labelColorOn(color("secondaryColor")), color("secondaryColor"))
                >= ColorContrast::TextMinimum);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }
};

QTEST_MAIN(TestThemeContrast)
#include "tst_theme_contrast.moc"
