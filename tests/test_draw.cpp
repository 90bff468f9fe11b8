// The draw button: start, finish, stop, the window limit, the new window and its view.
#include "harness.h"
#include "test_main.h"

#include <QApplication>
#include <QComboBox>
#include <QRegularExpression>
#include <QTest>

class TestDraw : public QObject {
    Q_OBJECT

private slots:
    void firstStart()
    {
        Harness h;
        QString captionDuring;
        int16_t drawingDuring = 0;
        h.duringYield = [&](int y) {
            if (y == 1) {
                captionDuring = h.dialog()->Command3D1->caption();
                drawingDuring = App.Drawing;
            }
        };
        QCOMPARE(h.dialog()->Command3D1->caption(), QStringLiteral("R I T A   F R A C T A L"));
        h.press();
        QCOMPARE(captionDuring, QStringLiteral("STOP"));
        QCOMPARE(drawingDuring, int16_t(kvistra::True));
        FractalForm *w = h.window(1);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Fractal Zodirebrot 1"));
        QCOMPARE(w->Tag, QStringLiteral("1"));
        QCOMPARE(App.WindowCount, 1);
        QCOMPARE(App.CurrentWindow, 1);
        QCOMPARE(App.SavedViews[1][1], -2.5);
        QCOMPARE(App.SavedViews[1][2], 0.5);
        QCOMPARE(App.SavedViews[1][3], -1.5);
        QCOMPARE(App.SavedViews[1][4], 1.5);
        QCOMPARE(w->clientWidth(), 200);
        QCOMPARE(w->clientHeight(), 200);
        QCOMPARE(w->widget()->size(), QSize(200, 200));
        QCOMPARE(w->backingImage().size(), QSize(200, 200));
        QCOMPARE(h.busyPeak, 1);    // the busy pointer was held during the drawing
        QCOMPARE(h.busyDepth, 0);   // and given back
        QVERIFY(QRegularExpression("^     [0-9]+  sek$").match(h.dialog()->windowTitle()).hasMatch());
        QCOMPARE(App.Drawing, int16_t(kvistra::False));
        QCOMPARE(h.dialog()->Command3D1->caption(), QStringLiteral("RITA FRACTAL"));
        QCOMPARE(h.yields, 200);
    }

    void clientAreaIsTheImageSize_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("100") << 100;
        QTest::newRow("257") << 257;
        QTest::newRow("300") << 300;
    }
    void clientAreaIsTheImageSize()
    {
        QFETCH(int, size);
        Harness h;
        h.draw(size);
        QCOMPARE(h.window(1)->widget()->size(), QSize(size, size));
        QCOMPARE(h.window(1)->backingImage().size(), QSize(size, size));
    }

    // The caption is the command's state.
    void buttonStates()
    {
        Harness h;
        // Stop press during a drawing: caption at once, the drawing ends after its row.
        h.duringYield = [&](int y) {
            if (y == 3)
                h.press();
        };
        h.draw(100);
        QCOMPARE(h.dialog()->Command3D1->caption(), QStringLiteral("RITA FRACTAL"));
        QCOMPARE(h.yields, 3);
        QCOMPARE(App.StopRequested, kvistra::False);
        QVERIFY(h.dialog()->windowTitle().endsWith("  sek"));

        // Minimising the window being drawn stops it and leaves "STOP": the next press only
        // turns the caption back, the one after starts window 3.
        for (bool closeIt : {false, true}) {
            h.yields = 0;
            h.duringYield = [&](int y) {
                if (y == 2) {
                    if (closeIt)
                        h.window(App.CurrentWindow)->close();
                    else
                        h.window(App.CurrentWindow)->showMinimized();
                }
            };
            h.draw(100);
            h.duringYield = nullptr;
            QCOMPARE(h.dialog()->Command3D1->caption(), QStringLiteral("STOP"));
            QCOMPARE(App.Drawing, int16_t(kvistra::False));
            const int count = App.WindowCount;
            h.press();
            QCOMPARE(h.dialog()->Command3D1->caption(), QStringLiteral("RITA FRACTAL"));
            QCOMPARE(App.WindowCount, count);
            QCOMPARE(App.StopRequested, kvistra::True);   // cleared by the next start
        }
        QCOMPARE(h.beeps, 1);   // closing the window being drawn beeps
        h.press();
        QCOMPARE(App.WindowCount, 4);
        QCOMPARE(App.StopRequested, kvistra::False);
        QCOMPARE(h.dialog()->Command3D1->caption(), QStringLiteral("RITA FRACTAL"));
    }

    // A start press in the same yield as a stop press is refused: one drawing at a time.
    void startNestedInAStopIsRefused()
    {
        Harness h;
        h.duringYield = [&](int y) {
            if (y == 2) {
                h.press();   // stop
                h.press();   // start while the stopped drawing has not yet ended
            }
        };
        h.draw(100);
        QCOMPARE(h.beeps, 1);
        QCOMPARE(App.WindowCount, 1);
        QCOMPARE(h.yields, 2);
        QCOMPARE(App.Drawing, int16_t(kvistra::False));
        QCOMPARE(App.StopRequested, kvistra::False);
        QCOMPARE(h.dialog()->Command3D1->caption(), QStringLiteral("RITA FRACTAL"));
    }

    void windowLimit()
    {
        Harness h;
        for (int n = 1; n <= 64; ++n) {
            h.draw(100);
            if (n % 3 == 0)
                h.window(n)->close();   // closed windows keep their numbers
        }
        QCOMPARE(App.WindowCount, 64);
        QCOMPARE(h.window(64)->windowTitle(), QStringLiteral("Fractal Zodirebrot 64"));
        QVERIFY(h.messages.isEmpty());
        h.dialog()->setWindowTitle("     7  sek");
        h.press();
        QCOMPARE(h.messages, QStringList{QStringLiteral("För många Fönster öppnade")});
        QCOMPARE(App.WindowCount, 64);
        QCOMPARE(App.CurrentWindow, 64);
        QCOMPARE(App.Drawing, int16_t(kvistra::False));
        QCOMPARE(h.dialog()->Command3D1->caption(), QStringLiteral("STOP"));
        QCOMPARE(h.dialog()->windowTitle(), QStringLiteral("     7  sek"));
        h.press();   // a stop press
        h.press();   // refused again
        QCOMPARE(h.messages.size(), 2);
    }

    void juliaStartView()
    {
        Harness h;
        h.dialog()->Image2_Click();
        h.draw(100);
        QCOMPARE(h.window(1)->windowTitle(), QStringLiteral("Fractal Julia 1"));
        QCOMPARE(App.JuliaRe, -0.74543);
        QCOMPARE(App.JuliaIm, 0.11301);
        const double view[] = {-1.5 - -0.74543, 1.5 - -0.74543, -1.5 - 0.11301, 1.5 - 0.11301};
        QCOMPARE(App.XMin, view[0]);
        QCOMPARE(App.XMax, view[1]);
        QCOMPARE(App.YMin, view[2]);
        QCOMPARE(App.YMax, view[3]);
        QVERIFY(qAbs(App.XMin - -0.75457) < 1e-12 && qAbs(App.YMax - 1.38699) < 1e-12);
        for (int k = 0; k < 4; ++k)
            QCOMPARE(App.SavedViews[1][k + 1], view[k]);
        // A Zodirebrot start afterwards keeps that view.
        h.dialog()->Image1_Click();
        h.draw(100);
        QCOMPARE(h.window(2)->windowTitle(), QStringLiteral("Fractal Zodirebrot 2"));
        QCOMPARE(App.SavedViews[2][1], view[0]);
        QCOMPARE(App.SavedViews[2][4], view[3]);
    }

    void juliaAfterASelectionKeepsIt()
    {
        Harness h;
        h.draw(200);
        h.window(1)->MouseDown(Qt::LeftButton, 100, 100);
        h.window(1)->MouseUp(Qt::LeftButton, 100, 100);
        h.dialog()->Image2_Click();
        h.dialog()->Combo2->setEditText("abc");   // not a number: 0
        h.draw(100);
        QCOMPARE(App.JuliaRe, 0.0);
        QCOMPARE(App.SavedViews[2][1], -1.75);
        QCOMPARE(App.SavedViews[2][2], -0.25);
        QCOMPARE(App.SavedViews[2][3], -0.75);
        QCOMPARE(App.SavedViews[2][4], 0.75);
    }

    // Closing the dialog during a drawing stops it after its row and ends the program; the
    // end of the command does not bring the dialog back.
    void closingTheDialogDuringADrawing()
    {
        Harness h;
        h.duringYield = [&](int y) {
            if (y == 4)
                h.dialog()->close();
        };
        h.draw(300);
        QVERIFY(h.ends >= 1);
        QVERIFY(!h.dialog()->isVisible());
        QCOMPARE(h.dialog()->windowTitle(), QStringLiteral("Zodirebrot Parametrar"));
        QCOMPARE(App.Drawing, int16_t(kvistra::False));
        QVERIFY(h.yields < 10);
    }

    void unknownColourModeDrawsNothing()
    {
        Harness h;
        App.ColorMode = 7;
        h.draw(100);
        QCOMPARE(App.WindowCount, 1);
        QCOMPARE(h.yields, 0);
        QCOMPARE(h.dialog()->windowTitle(), QStringLiteral("     0  sek"));
        QCOMPARE(h.dialog()->Command3D1->caption(), QStringLiteral("STOP"));
        QCOMPARE(App.Drawing, int16_t(kvistra::False));
    }

    // The end of a drawing brings the dialog back, also from minimised. (That its new title is
    // heard by assistive tools is shown over the accessibility bus, end to end.)
    void dialogBackAfterADrawing()
    {
        Harness h;
        h.dialog()->show();
        h.duringYield = [&](int y) {
            if (y == 2)
                h.dialog()->showMinimized();
        };
        h.draw(100);
        QVERIFY(!h.dialog()->isMinimized());
        QVERIFY(h.dialog()->isVisible());
        QVERIFY(h.dialog()->windowTitle().endsWith(QStringLiteral("  sek")));
    }
};

KVISTRA_TEST_MAIN_WITH(TestDraw, QApplication)
#include "test_draw.moc"
