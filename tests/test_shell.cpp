// Start-up, the main window's menu, Exit and the mutual unload of main window and dialog.
#include "harness.h"
#include "core/swedish_texts.h"
#include "test_main.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QAction>
#include <QMdiArea>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <cstring>

class TestShell : public QObject {
    Q_OBJECT

    static bool allZeroExceptStartValues(const AppState &s)
    {
        return s.StopRequested == 0 && s.Drawing == 0 && s.TargetDC == 0 && s.WindowCount == 0 && s.CurrentWindow == 0
            && s.AnchorX == 0 && s.AnchorY == 0 && s.JuliaRe == 0 && s.JuliaIm == 0;
    }

    // The main window counts as active while its dialog is (the dialog is its transient child):
    // wait until the window itself is the active one.
    static void activate(QWidget *window)
    {
        QApplication::setActiveWindow(window);
        QTRY_COMPARE(QApplication::activeWindow(), window);
    }

private slots:
    void startValuesAfterStartUp()
    {
        Harness h;
        QCOMPARE(App.XMin, -2.5);
        QCOMPARE(App.XMax, 0.5);
        QCOMPARE(App.YMin, -1.5);
        QCOMPARE(App.YMax, 1.5);
        QCOMPARE(App.ColorMode, 1);
        QCOMPARE(App.FractalKind, 1);
        QCOMPARE(App.ImageSize, 200);
        QCOMPARE(App.ZoomFactor, 2);
        QVERIFY(allZeroExceptStartValues(App));
        QVERIFY(App.PaletteFile.endsWith(QStringLiteral("/SMOOTH.DIB")));
        QVERIFY(h.main->isVisible());
        QVERIFY(h.dialog()->isVisible());
        QVERIFY(h.dialog()->isWindow());
        QVERIFY(h.workspace()->subWindowList().isEmpty());
        QCOMPARE(h.main->windowTitle(), QString(31, u' ') + QStringLiteral("Fractal"));
        QCOMPARE(h.main->windowTitle().size(), 38);
    }

    void menuReadsSaveParametersExit()
    {
        Harness h;
        const QList<QAction *> actions = h.main->menuBar()->actions();
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions[0]->text(), QStringLiteral("Save"));
        QCOMPARE(actions[1]->text(), QStringLiteral("Parameters"));
        QCOMPARE(actions[2]->text(), QStringLiteral("Exit"));
        for (QAction *a : actions) {
            QVERIFY(a->isEnabled());
            QVERIFY(a->isVisible());
            QVERIFY(!a->menu());
            QVERIFY(a->shortcut().isEmpty());
            QVERIFY(!a->isCheckable());
        }
    }

    // "Save" and "Parameters" change nothing, also while a drawing runs.
    void saveAndParametersDoNothing()
    {
        Harness h;
        h.duringYield = [&](int y) {
            if (y == 3) {
                const AppState before = App;
                h.main->SaveCmd->trigger();
                h.main->ParamCmd->trigger();
                QCOMPARE(App.Drawing, int16_t(kvistra::True));
                QCOMPARE(App.StopRequested, before.StopRequested);
            }
        };
        h.draw(100);
        QCOMPARE(App.WindowCount, 1);
        QCOMPARE(h.dialog()->Command3D1->caption(), QStringLiteral("RITA FRACTAL"));
        const double xmin = App.XMin;
        for (int i = 0; i < 5; ++i) {
            h.main->SaveCmd->trigger();
            h.main->ParamCmd->trigger();
        }
        QCOMPARE(App.XMin, xmin);
        QCOMPARE(App.WindowCount, 1);
        QVERIFY(h.main->isVisible() && h.dialog()->isVisible());
        QCOMPARE(h.ends, 0);
    }

    void exitEndsTheProgram()
    {
        Harness h;
        h.main->ExitCmd->trigger();
        QCOMPARE(h.ends >= 1, true);
        QVERIFY(!h.main->isVisible());
        QVERIFY(!h.dialog()->isVisible());
    }

    // Exit in the middle of a drawing, the first or one after several: every window closes, the
    // drawing does not continue and the dialog is not brought back.
    void exitDuringADrawing_data()
    {
        QTest::addColumn<int>("drawnBefore");
        QTest::newRow("the first drawing") << 0;
        QTest::newRow("after five drawings") << 5;
    }
    void exitDuringADrawing()
    {
        QFETCH(int, drawnBefore);
        Harness h;
        App.ColorMode = kvistra::Colours16;
        for (int i = 0; i < drawnBefore; ++i)
            h.draw(300);
        h.yields = 0;
        const QString title = h.dialog()->windowTitle();
        h.duringYield = [&](int y) {
            if (y == 5)   // after row 4
                h.main->ExitCmd->trigger();
        };
        h.draw(300);
        QCOMPARE(h.yields, 6);   // five rows and the closing window's own yield: no row after Exit
        const int drawing = drawnBefore + 1;
        QVERIFY(h.window(drawing)->backingImage().isNull());   // closed: its picture's memory is given back
        QVERIFY(h.ends >= 1);
        for (int n = 1; n <= drawing; ++n)
            QVERIFY(h.window(n)->isClosed());
        QVERIFY(!h.dialog()->isVisible());
        QVERIFY(!h.main->isVisible());
        QCOMPARE(App.Drawing, int16_t(kvistra::False));
        QCOMPARE(h.dialog()->windowTitle(), title);   // no time shown for the drawing Exit ended
    }

    void closingTheDialogClosesTheMainWindow()
    {
        Harness h;
        h.dialog()->close();
        QVERIFY(!h.main->isVisible());
        QVERIFY(h.ends >= 1);
    }

    void closingTheMainWindowClosesEverything()
    {
        Harness h;
        h.draw(100);
        h.draw(100);
        h.main->close();
        QVERIFY(!h.dialog()->isVisible());
        QVERIFY(h.window(1)->isClosed() && h.window(2)->isClosed());
        QVERIFY(h.ends >= 1);
        QCOMPARE(h.beeps, 1);   // window 2 was the current one
    }

    // The next view window is made while the program waits for the user, out of sight and out
    // of the workspace; a drawing takes it as its window, and the one after it is made once the
    // drawing has ended, never during one.
    void viewWindowMadeAhead()
    {
        Harness h;
        const auto madeAhead = [&] {
            QList<FractalForm *> found;
            for (FractalForm *w : h.main->findChildren<FractalForm *>())
                if (!w->mdiArea())
                    found << w;
            return found;
        };
        QTRY_COMPARE(madeAhead().size(), 1);
        FractalForm *ahead = madeAhead().first();
        QVERIFY(!ahead->isVisible());
        QVERIFY(h.workspace()->subWindowList().isEmpty());

        int duringTheDrawing = -1;
        h.duringYield = [&](int y) {
            if (y == 20)
                duringTheDrawing = int(madeAhead().size());
        };
        h.draw(100);
        QCOMPARE(duringTheDrawing, 0);
        QCOMPARE(h.window(1), ahead);
        QCOMPARE(ahead->mdiArea(), h.workspace());
        QCOMPARE(h.workspace()->subWindowList(), QList<QMdiSubWindow *>{ahead});
        QVERIFY(ahead->isVisible());
        QCOMPARE(ahead->windowTitle(), QStringLiteral("Fractal Zodirebrot 1"));
        QCOMPARE(ahead->clientWidth(), 100);
        QCOMPARE(ahead->backingImage().size(), QSize(100, 100));
        QTRY_COMPARE(madeAhead().size(), 1);
        QVERIFY(madeAhead().first() != ahead && !madeAhead().first()->isVisible());
    }

    // The next window's image is made ready once its size is chosen, while the program waits for
    // the user, and the press draws into that very memory; the memory check asks only for what
    // the window does not hold already. With little room, nothing is made ahead.
    void nextImageMadeReadyAhead()
    {
        Harness h;
        App.ColorMode = kvistra::Colours16;
        const auto madeAhead = [&]() -> FractalForm * {
            for (FractalForm *w : h.main->findChildren<FractalForm *>())
                if (!w->mdiArea())
                    return w;
            return nullptr;
        };
        QTRY_VERIFY(madeAhead());
        FractalForm *ahead = madeAhead();
        h.dialog()->Option3D8->click();   // 300 x 300
        QTRY_COMPARE(ahead->readyImageBytes(300), qsizetype(300 * 300 * 4));
        QCOMPARE(ahead->readyImageBytes(200), qsizetype(0));
        const uchar *ready = ahead->backingImage().constBits();
        // Room for everything but the image, which is held already.
        h.memory.system = (int64_t(64) << 20) + 1;
        h.press();
        QCOMPARE(h.messages, QStringList());
        QCOMPARE(h.window(1), ahead);
        QCOMPARE(ahead->backingImage().size(), QSize(300, 300));
        QCOMPARE(ahead->backingImage().constBits(), ready);
        QCOMPARE(ahead->backingImage().pixel(0, 0) & 0xFFFFFF, 0x800000u);

        // The room left would not hold two images of the size chosen: none is made ahead.
        h.memory.system = int64_t(100) << 20;
        h.answers.push_back({true, QStringLiteral("4000")});
        h.dialog()->Option3D10->click();
        QTRY_VERIFY(madeAhead());
        QTest::qWait(100);
        QCOMPARE(madeAhead()->readyImageBytes(4000), qsizetype(0));
    }

    void slotZeroAndRowZeroStayEmpty()
    {
        Harness h;
        App.ColorMode = kvistra::ColoursPalette;
        h.draw(100);
        h.draw(100);
        QVERIFY(!App.ViewWindows[0]);
        for (int k = 0; k <= 4; ++k)
            QCOMPARE(App.SavedViews[0][k], 0.0);
        for (int n = 0; n <= kvistra::MaxWindows; ++n)
            QCOMPARE(App.SavedViews[n][0], 0.0);
        for (int k = 0; k <= 3; ++k)
            QCOMPARE(App.Palette[0][k], 0);
        for (int n = 0; n <= 256; ++n)
            QCOMPARE(App.Palette[n][0], 0);
    }

    // Qt's own texts in our windows are Swedish whatever the locale: the input box's buttons, a
    // view window's window menu, the context menus of the help text and of a box.
    void qtTextsAreSwedish()
    {
        installSwedishQtTexts(*qApp);
        Harness h;
        QInputDialog input;
        input.show();
        QStringList buttons;
        for (const QPushButton *button : input.findChildren<QPushButton *>())
            buttons << button->text();
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"Avbryt", "OK"}));

        h.draw(100);
        QStringList shown;
        for (const QAction *action : h.window(1)->systemMenu()->actions())
            shown << action->text();
        const std::unique_ptr<QMenu> help(h.dialog()->Text1->createStandardContextMenu());
        for (const QAction *action : help->actions())
            shown << action->text();
        const std::unique_ptr<QMenu> box(h.dialog()->Combo2->lineEdit()->createStandardContextMenu());
        for (const QAction *action : box->actions())
            shown << action->text();
        for (const char *english : {"Restore", "Move", "Minimize", "Stay on", "Close", "Undo", "Redo", "Copy", "Paste",
                                    "Delete", "Select All"})
            QVERIFY2(!shown.join('|').contains(QLatin1String(english), Qt::CaseInsensitive),
                     qPrintable(english + (": " + shown.join('|'))));
        QVERIFY2(shown.contains(QStringLiteral("&Stäng")) && shown.contains(QStringLiteral("Markera alla\tCtrl+A")),
                 qPrintable(shown.join('|')));
    }

    // F10 moves the keyboard into a window's menu bar, as a tap of Alt does, and the item it rests
    // on is highlighted; Esc leaves.
    void f10OpensTheMenuBar()
    {
        Harness h;
        for (QWidget *window : {static_cast<QWidget *>(h.main), static_cast<QWidget *>(h.dialog())}) {
            auto *bar = window->findChild<QMenuBar *>();
            window->show();
            activate(window);
            const QImage before = bar->grab().toImage();
            QTest::keyClick(window, Qt::Key_F10);
            QCOMPARE(bar->activeAction(), bar->actions().first());
            QVERIFY(bar->hasFocus());
            QVERIFY2(bar->grab().toImage() != before, "the item is highlighted");
            QTest::keyClick(bar, Qt::Key_Escape);
            QCOMPARE(bar->activeAction(), nullptr);
        }
        // Along the bar with the arrow keys, Return runs the item.
        activate(h.main);
        QTest::keyClick(h.main, Qt::Key_F10);
        QTest::keyClick(h.main->menuBar(), Qt::Key_Right);
        QTest::keyClick(h.main->menuBar(), Qt::Key_Right);
        QCOMPARE(h.main->menuBar()->activeAction(), h.main->ExitCmd);
        QTest::keyClick(h.main->menuBar(), Qt::Key_Return);
        QVERIFY(h.ends > 0);
    }
};

KVISTRA_TEST_MAIN_WITH(TestShell, QApplication)
#include "test_shell.moc"
