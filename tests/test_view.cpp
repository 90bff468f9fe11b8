// View windows: zoom selection by mouse and the lifecycle (activation, minimise, close).
#include "harness.h"
#include "test_main.h"

#include <QMdiArea>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QDebug>

class TestView : public QObject {
    Q_OBJECT

private slots:
    void zoomSelection_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<double>("xmin");
        QTest::addColumn<double>("xmax");
        QTest::addColumn<double>("ymin");
        QTest::addColumn<double>("ymax");
        QTest::newRow("centre, x2") << 2 << 100.f << 100.f << -1.75 << -0.25 << -0.75 << 0.75;
        QTest::newRow("centre, x8") << 8 << 100.f << 100.f << -1.1875 << -0.8125 << -0.1875 << 0.1875;
        QTest::newRow("corner, x2") << 2 << 0.f << 0.f << -3.25 << -1.75 << -2.25 << -0.75;
        QTest::newRow("x4 off centre") << 4 << 150.f << 50.f << (150.f * 3.0 / 200 + -2.5) - 0.375
                                       << (150.f * 3.0 / 200 + -2.5) + 0.375 << (50.f * 3.0 / 200 + -1.5) - 0.375
                                       << (50.f * 3.0 / 200 + -1.5) + 0.375;
    }
    void zoomSelection()
    {
        QFETCH(int, zoom);
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(double, xmin);
        QFETCH(double, xmax);
        QFETCH(double, ymin);
        QFETCH(double, ymax);
        Harness h;
        h.draw(200);
        App.ZoomFactor = zoom;
        FractalForm *w = h.window(1);
        const QImage before = w->backingImage().copy();
        w->MouseDown(Qt::LeftButton, x, y);
        QVERIFY(w->backingImage() != before);   // the marker shows
        w->MouseUp(Qt::LeftButton, x, y);
        QCOMPARE(w->backingImage(), before);   // and is gone again, bit for bit
        QCOMPARE(App.XMin, xmin);
        QCOMPARE(App.XMax, xmax);
        QCOMPARE(App.YMin, ymin);
        QCOMPARE(App.YMax, ymax);
        QCOMPARE(App.AnchorX, int(x));
        QCOMPARE(App.AnchorY, double(y));
        QCOMPARE(App.SavedViews[1][1], -2.5);   // the window's own view is unchanged
    }

    // The marker's extent: a 100 x 100 outline at zoom 2, 25 x 25 at zoom 8 for a 200 window.
    void markerSize_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QRect>("outline");
        QTest::newRow("x2") << 2 << QRect(QPoint(50, 50), QPoint(150, 150));
        QTest::newRow("x8") << 8 << QRect(QPoint(88, 88), QPoint(112, 112));
    }
    void markerSize()
    {
        QFETCH(int, zoom);
        QFETCH(QRect, outline);
        Harness h;
        App.ColorMode = kvistra::Colours16;
        h.draw(200);
        App.ZoomFactor = zoom;
        FractalForm *w = h.window(1);
        const QImage before = w->backingImage().copy();
        w->MouseDown(Qt::LeftButton, 100, 100);
        const QImage &after = w->backingImage();
        QRect changed;
        int changedCount = 0;
        for (int r = 0; r < 200; ++r)
            for (int c = 0; c < 200; ++c)
                if (after.pixel(c, r) != before.pixel(c, r)) {
                    changed |= QRect(c, r, 1, 1);
                    ++changedCount;
                    QCOMPARE(after.pixel(c, r) & 0xFFFFFF, ~before.pixel(c, r) & 0xFFFFFF);
                }
        QCOMPARE(changed, outline);
        QCOMPARE(changedCount, 2 * outline.width() + 2 * (outline.height() - 2));
    }

    // Press, several moves and the release restore the picture exactly; only the last counts.
    void movesRestoreThePicture()
    {
        Harness h;
        App.ColorMode = kvistra::Colours16;
        h.draw(200);
        FractalForm *w = h.window(1);
        const QImage before = w->backingImage().copy();
        w->MouseDown(Qt::LeftButton, 10.4f, 20.6f);
        w->MouseMove(Qt::LeftButton, 30.5f, 40.5f);
        w->MouseMove(Qt::LeftButton, 199.f, 3.f);
        w->MouseMove(Qt::NoButton, 80.f, 80.f);   // not held: nothing
        w->MouseMove(Qt::LeftButton, 120.25f, 90.75f);
        w->MouseUp(Qt::LeftButton, 120.25f, 90.75f);
        QCOMPARE(w->backingImage(), before);
        QCOMPARE(App.XMin, (120.25f * 3.0 / 200 + -2.5) - 0.75);
        QCOMPARE(App.YMax, (90.75f * 3.0 / 200 + -1.5) + 0.75);
        QCOMPARE(App.AnchorX, 120);
        w->MouseUp(Qt::LeftButton, 0, 0);   // the selection has ended: nothing
        QCOMPARE(App.XMin, (120.25f * 3.0 / 200 + -2.5) - 0.75);
    }

    void anchorRoundsHalfToEven()
    {
        Harness h;
        h.draw(100);
        h.window(1)->MouseDown(Qt::LeftButton, 50.5f, 10.f);
        QCOMPARE(App.AnchorX, 50);
        h.window(1)->MouseMove(Qt::LeftButton, 51.5f, 10.f);
        QCOMPARE(App.AnchorX, 52);
    }

    void rightOrMiddlePressDoesNothing()
    {
        Harness h;
        h.draw(100);
        const QImage before = h.window(1)->backingImage().copy();
        h.window(1)->MouseDown(Qt::RightButton, 50, 50);
        h.window(1)->MouseDown(Qt::MiddleButton, 50, 50);
        QCOMPARE(h.window(1)->backingImage(), before);
        h.window(1)->MouseUp(Qt::RightButton, 50, 50);
        QCOMPARE(App.XMin, -2.5);
        // No selection began: moving and letting go of the left button mark and select nothing.
        h.window(1)->MouseMove(Qt::LeftButton, 60, 60);
        QCOMPARE(h.window(1)->backingImage(), before);
        h.window(1)->MouseUp(Qt::LeftButton, 60, 60);
        QCOMPARE(App.XMin, -2.5);
    }

    void twoSelectionsOnlyTheSecondCounts()
    {
        Harness h;
        h.draw(200);
        FractalForm *w = h.window(1);
        w->MouseDown(Qt::LeftButton, 20, 20);
        w->MouseUp(Qt::LeftButton, 20, 20);
        w->MouseDown(Qt::LeftButton, 100, 100);
        w->MouseUp(Qt::LeftButton, 100, 100);
        QCOMPARE(App.XMin, -1.75);
        QCOMPARE(App.YMax, 0.75);
    }

    void selectionInAnOlderWindowUsesItsOwnView()
    {
        Harness h;
        h.draw(200);   // window 1: the start-up view
        App.XMin = 10;
        App.XMax = 20;
        App.YMin = 30;
        App.YMax = 40;
        h.draw(100);   // window 2: another view
        h.window(1)->MouseDown(Qt::LeftButton, 100, 100);
        h.window(1)->MouseUp(Qt::LeftButton, 100, 100);
        QCOMPARE(App.XMin, -1.75);
        QCOMPARE(App.XMax, -0.25);
        h.window(2)->MouseDown(Qt::LeftButton, 0, 100);
        h.window(2)->MouseUp(Qt::LeftButton, 0, 100);
        QCOMPARE(App.XMin, 10 - 2.5);
        QCOMPARE(App.YMin, 40 - 2.5);
    }

    void aChangedClientSizeMapsWithTheNewSize()
    {
        Harness h;
        h.draw(200);
        FractalForm *w = h.window(1);
        w->widget()->setFixedSize(300, 150);
        QCOMPARE(w->clientWidth(), 300);
        QCOMPARE(w->clientHeight(), 150);
        w->MouseDown(Qt::LeftButton, 150, 75);
        w->MouseUp(Qt::LeftButton, 150, 75);
        QCOMPARE(App.XMin, (150.0 * 3 / 300 + -2.5) - 0.75);
        QCOMPARE(App.YMin, (75.0 * 3 / 150 + -1.5) - 0.75);
    }

    void pressDuringADrawingBeeps()
    {
        Harness h;
        h.draw(100);
        h.yields = 0;
        h.duringYield = [&](int y) {
            if (y == 2) {
                h.window(1)->MouseDown(Qt::LeftButton, 50, 50);
                h.window(1)->MouseDown(Qt::RightButton, 50, 50);
                h.window(1)->MouseUp(Qt::LeftButton, 50, 50);
            }
        };
        h.draw(100);
        QCOMPARE(h.beeps, 2);
        QCOMPARE(App.XMin, -2.5);
        // No selection began: moving and letting go of the left button mark and select nothing.
        const QImage drawn = h.window(1)->backingImage().copy();
        h.window(1)->MouseMove(Qt::LeftButton, 60, 60);
        QCOMPARE(h.window(1)->backingImage(), drawn);
        h.window(1)->MouseUp(Qt::LeftButton, 60, 60);
        QCOMPARE(App.XMin, -2.5);
    }

    // Lifecycle: activation, minimise, maximise and close, idle and during a drawing.
    void lifecycle()
    {
        Harness h;
        for (int i = 0; i < 5; ++i)
            h.draw(100);
        QCOMPARE(App.CurrentWindow, 5);

        // Idle: activating window 3 makes it current.
        h.workspace()->setActiveSubWindow(h.window(3));
        QCOMPARE(App.CurrentWindow, 3);

        // During a drawing of window 6: activating window 2 changes nothing, maximising or
        // minimising another window neither, closing window 2 neither (no beep).
        h.yields = 0;
        h.duringYield = [&](int y) {
            if (y == 2) {
                h.workspace()->setActiveSubWindow(h.window(2));
                h.window(2)->showMinimized();
                h.window(4)->close();
                h.window(6)->showMaximized();
            }
        };
        h.draw(100);
        QCOMPARE(App.CurrentWindow, 6);
        QCOMPARE(h.yields, 100);   // the drawing ran to the end
        QCOMPARE(h.beeps, 0);
        QVERIFY(h.window(4)->isClosed());

        // Closing the current window while idle beeps and leaves StopRequested for the next start.
        h.duringYield = nullptr;
        h.window(6)->showNormal();
        h.window(6)->close();
        QCOMPARE(h.beeps, 1);
        QCOMPARE(App.StopRequested, kvistra::True);

        // Closing the window being drawn: beep, stop; it stays current while closed, and a resize
        // then treats it as not minimised.
        h.yields = 0;
        h.duringYield = [&](int y) {
            if (y == 2)
                h.window(7)->close();
        };
        h.draw(100);
        h.duringYield = nullptr;
        QCOMPARE(h.yields, 3);   // two rows and the close's own yield
        QCOMPARE(h.beeps, 2);
        QCOMPARE(App.CurrentWindow, 7);
        QCOMPARE(App.StopRequested, kvistra::False);
        h.window(5)->Form_Resize();
        QCOMPARE(App.StopRequested, kvistra::False);

        // Numbers are not reused after closes.
        for (int n = 1; n <= 3; ++n)
            h.window(n)->close();
        h.press();   // the caption still read "STOP": this press only turns it back
        h.draw(100);
        QCOMPARE(App.WindowCount, 8);
        QCOMPARE(h.window(8)->Tag, QStringLiteral("8"));
        QVERIFY(h.window(6) && h.window(6)->isClosed());   // a closed window keeps its slot
    }

    void minimisingTheWindowBeingDrawnStopsIt()
    {
        Harness h;
        h.duringYield = [&](int y) {
            if (y == 4)
                h.window(1)->showMinimized();
        };
        h.draw(100);
        QCOMPARE(h.yields, 4);
        QCOMPARE(App.Drawing, int16_t(kvistra::False));
        QCOMPARE(h.dialog()->Command3D1->caption(), QStringLiteral("STOP"));
    }

    // The view window keeps its size: a drag on its corner and the window menu's size command
    // change nothing, and its client area is exactly the picture.
    void windowKeepsItsSize()
    {
        Harness h;
        h.draw(200);
        FractalForm *w = h.window(1);
        const QSize before = w->size();
        const QPoint corner(w->width() - 2, w->height() - 2);
        QTest::mousePress(w, Qt::LeftButton, {}, corner);
        for (int step = 1; step <= 5; ++step) {
            const QPointF to = corner + QPoint(20 * step, 20 * step);
            QMouseEvent drag(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(w, &drag);
        }
        QTest::mouseRelease(w, Qt::LeftButton, {}, corner + QPoint(100, 100));
        QCOMPARE(w->size(), before);
        for (QAction *action : w->systemMenu()->actions())
            if (action->text().remove(u'&') == QStringLiteral("Size"))
                QVERIFY(!action->isVisible() || !action->isEnabled());
        QCOMPARE(w->widget()->size(), QSize(200, 200));
        QCOMPARE(w->widget()->geometry().topLeft(), w->contentsRect().topLeft());
        QCOMPARE(w->contentsRect().size(), QSize(200, 200));
    }

    // A drawing larger than the workspace can be scrolled into view, and the scroll bars go when
    // everything fits.
    void workspaceScrolls()
    {
        Harness h;
        h.main->show();
        h.draw(1000);
        QCoreApplication::processEvents();
        QScrollBar *across = h.workspace()->horizontalScrollBar(), *down = h.workspace()->verticalScrollBar();
        QVERIFY(across->isVisible() && down->isVisible());
        across->setValue(across->maximum());
        down->setValue(down->maximum());
        QCoreApplication::processEvents();
        const QRect shown = h.workspace()->viewport()->rect();
        const QRect window = h.window(1)->geometry();
        QVERIFY2(shown.contains(window.bottomRight()),
                 qPrintable(QStringLiteral("window ends at %1,%2, view is %3 x %4")
                                .arg(window.right())
                                .arg(window.bottom())
                                .arg(shown.width())
                                .arg(shown.height())));
        across->setValue(0);
        down->setValue(0);
        h.main->resize(1400, 1400);   // large enough for the whole window
        QCoreApplication::processEvents();
        QVERIFY(!across->isVisible() && !down->isVisible());
    }

    // Closing the window that needed the scroll bars takes them away at once, as minimising does.
    void closingTheLargeWindowTakesTheScrollBarsAway()
    {
        Harness h;
        h.main->show();
        h.draw(200);
        h.draw(1000);
        QCoreApplication::processEvents();
        QScrollBar *across = h.workspace()->horizontalScrollBar(), *down = h.workspace()->verticalScrollBar();
        QVERIFY(across->isVisible() && down->isVisible());
        h.window(2)->close();
        QCoreApplication::processEvents();
        QVERIFY(!across->isVisible() && !down->isVisible());
        QVERIFY(h.workspace()->viewport()->rect().contains(h.window(1)->geometry()));
    }

    // Closing the active window activates the topmost open one, which becomes current.
    void closingActivatesTheTopmostOpenWindow()
    {
        Harness h;
        h.main->show();
        for (int i = 0; i < 3; ++i)
            h.draw(100);
        h.workspace()->setActiveSubWindow(h.window(2));
        h.workspace()->setActiveSubWindow(h.window(3));
        QCOMPARE(App.CurrentWindow, 3);
        h.window(3)->close();
        QCOMPARE(h.workspace()->activeSubWindow(), h.window(2));
        QCOMPARE(App.CurrentWindow, 2);
    }

    // An image made ready ahead keeps its memory when it is reset to its own size, unless a
    // drawing or another image shares that memory; any other size starts afresh.
    void backingImageKeepsItsReadyMemory()
    {
        constexpr qsizetype kRow = 300 * 4;
        BackingImage image;
        image.reset(300, 200);
        const uchar *memory = image.written().constBits();
        QVERIFY(!image.prepareAhead(50 * kRow));
        QCOMPARE(image.readyBytes(), 50 * kRow);
        QVERIFY(image.prepareAhead(1 << 20));
        QCOMPARE(image.readyBytes(), 200 * kRow);
        image.complete(qRgb(1, 2, 3));
        image.reset(300, 200);
        QCOMPARE(image.written().constBits(), memory);
        QCOMPARE(image.readyBytes(), 200 * kRow);
        QCOMPARE(image.writtenRows(), 0);
        {
            const BackingImage::DrawingRows drawing = image.drawingRows();
            image.reset(300, 200);
            QVERIFY(image.written().constBits() != memory);
            QCOMPARE(image.readyBytes(), qsizetype(0));
        }
        memory = image.written().constBits();
        {
            const QImage shown = image.written();
            image.reset(300, 200);
            QVERIFY(image.written().constBits() != memory);
        }
        QVERIFY(image.prepareAhead(1 << 20));
        image.reset(200, 300);
        QCOMPARE(image.readyBytes(), qsizetype(0));
    }

    void viewWindowDesign()
    {
        Harness h;
        FractalForm *w = App.host->viewWindow(1);
        QCOMPARE(w->windowTitle(), QStringLiteral("Form2"));
        QCOMPARE(w->clientWidth(), 133);   // 1995 twips
        QCOMPARE(w->clientHeight(), 133);
        QCOMPARE(w->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(w->widget()->minimumSize(), w->widget()->maximumSize());   // fixed border
        QVERIFY(!w->testAttribute(Qt::WA_DeleteOnClose));
    }

    // Ctrl+F4 closes the active view window exactly as Ctrl+W does.
    void closingKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Ctrl+W") << int(Qt::Key_W);
        QTest::newRow("Ctrl+F4") << int(Qt::Key_F4);
    }
    void closingKeys()
    {
        QFETCH(int, key);
        Harness h;
        h.draw(100);
        h.draw(100);
        QApplication::setActiveWindow(h.main);   // not the dialog, which lies over it
        QTRY_COMPARE(QApplication::activeWindow(), h.main);
        h.workspace()->setActiveSubWindow(h.window(1));
        qWarning() << "DBG" << QApplication::activeWindow() << QApplication::focusWidget();
        QTest::keyClick(h.window(1)->widget(), Qt::Key(key), Qt::ControlModifier);
        QVERIFY(h.window(1)->isClosed());
        QVERIFY(!h.window(2)->isClosed());
        QCOMPARE(h.workspace()->activeSubWindow(), h.window(2));
    }
};

KVISTRA_TEST_MAIN_WITH(TestView, QApplication)
#include "test_view.moc"
