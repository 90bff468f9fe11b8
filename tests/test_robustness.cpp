// Bad input of every kind a user can give, and a seeded stress run of the whole interface.
#include "harness.h"
#include "render/module1.h"
#include "core/program_dir.h"
#include "test_main.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The state every step must leave.
void checkConsistent(const Harness &h, int step)
{
    const QString where = QStringLiteral("after step %1").arg(step);
    QVERIFY2(App.Drawing == kvistra::True || App.Drawing == kvistra::False, qPrintable(where));
    QVERIFY2(App.StopRequested == kvistra::True || App.StopRequested == kvistra::False, qPrintable(where));
    QVERIFY2(App.WindowCount >= 0 && App.WindowCount <= 64, qPrintable(where));
    if (App.WindowCount > 0)
        QVERIFY2(App.CurrentWindow >= 1 && App.CurrentWindow <= App.WindowCount, qPrintable(where));
    const QString caption = h.dialog()->Command3D1->caption();
    QVERIFY2(caption == "STOP" || caption == "RITA FRACTAL" || caption == "R I T A   F R A C T A L",
             qPrintable(where + ": " + caption));
    for (int n = 1; n <= App.WindowCount; ++n)
        QVERIFY2(App.ViewWindows[n] && App.ViewWindows[n]->Tag == QString::number(n), qPrintable(where));
}

QByteArray sixteenColourBitmap(int side)
{
    QImage image(side, side, QImage::Format_Indexed8);
    image.setColorCount(16);
    for (int i = 0; i < 16; ++i)
        image.setColor(i, qRgb(i * 16, 255 - i * 16, i * 8));
    image.fill(3);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// A 256-colour run-length bitmap of 1080 bytes whose header declares width x height: the colour
// table, then at once "end of bitmap".
QByteArray runLengthBitmap(int width, int height)
{
    QByteArray bytes(1080, '\0');
    auto put = [&](int at, quint32 value, int size) {
        for (int i = 0; i < size; ++i)
            bytes[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, 1080, 4);    // file size
    put(10, 1078, 4);   // where the pixels start
    put(14, 40, 4);     // information header
    put(18, quint32(width), 4);
    put(22, quint32(height), 4);
    put(26, 1, 2);     // planes
    put(28, 8, 2);     // bits a pixel
    put(30, 1, 4);     // run-length, 8 bits
    put(34, 2, 4);     // bytes of pixel data
    put(46, 256, 4);   // colours used
    for (int k = 0; k < 256; ++k)
        put(54 + 4 * k, quint32(qRgb(k, 255 - k, k / 2)) & 0xFFFFFF, 4);
    bytes[1078] = 0;
    bytes[1079] = 1;   // end of bitmap
    return bytes;
}

// Bytes this process has read from files so far.
qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

}   // namespace

class TestRobustness : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;

private slots:
    // Bad palette files: a message that names the file, nothing drawn in the new window, every
    // window drawn before stays as it was, and the next drawing works as usual.
    void badPaletteFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("tableReadable");   // the loader reads its 256 colours
        QTest::addColumn<bool>("draws");           // the file is usable after all
        QTest::addColumn<QString>("reason");       // the message's second line
        const QString tooShort = QStringLiteral("Filen är för kort: ");
        QTest::newRow("missing") << "missing.dib" << QByteArray() << false << false << "Filen finns inte.";
        QTest::newRow("empty") << "empty.dib" << QByteArray("") << false << false << tooShort + "0 byte";
        QTest::newRow("100 bytes") << "short.dib" << QByteArray(100, 'x') << false << false << tooShort + "100 byte";
        QTest::newRow("1077 bytes") << "almost.dib" << QByteArray(1077, 'B') << false << false
                                    << tooShort + "1077 byte";
        QTest::newRow("not a bitmap") << "text.dib" << QByteArray(5000, 'k') << true << false << "Filen är ingen bild.";
        QTest::newRow("a folder") << "folder.dib" << QByteArray() << false << false << "Det är en mapp, inte en fil.";
        QTest::newRow("symlink loop") << "loop.dib" << QByteArray() << false << false << "Filen finns inte.";
        // Opening these would wait for a writer, or read for ever: refused before any open.
        QTest::newRow("a named pipe") << "pipe.dib" << QByteArray() << false << false
                                      << "Det är en namngiven pipa, inte en fil.";
        QTest::newRow("a link to a device")
            << "device.dib" << QByteArray() << false << false << "Det är en enhet, inte en fil.";
        QTest::newRow("small 16-colour bitmap")
            << "small16.dib" << sixteenColourBitmap(40) << false << false << tooShort;
        // A larger 16-colour bitmap has 1078 bytes and loads as a picture: its colour table and
        // the pixels after it are read as the 256 colours, as for any file.
        QTest::newRow("large 16-colour bitmap") << "large16.dib" << sixteenColourBitmap(200) << true << true << "";
    }
    void badPaletteFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, tableReadable);
        QFETCH(bool, draws);
        QFETCH(QString, reason);
        const QString path = tmp.filePath(name);
        if (name == "folder.dib") {
            QDir().mkpath(path);
        } else if (name == "loop.dib") {
            QFile::link(tmp.filePath("loop2.dib"), path);
            QFile::link(path, tmp.filePath("loop2.dib"));
        } else if (name == "pipe.dib") {
            QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        } else if (name == "device.dib") {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (name != "missing.dib") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        Harness h;
        App.ColorMode = kvistra::Colours16;
        h.draw(100);
        const QImage first = h.window(1)->backingImage().copy();
        App.PaletteFile = path;
        QCOMPARE(LoadPalette() == 0, tableReadable);
        h.messages.clear();
        App.ColorMode = kvistra::ColoursPalette;
        h.draw(100);
        QCOMPARE(h.messages.size(), draws ? 0 : 1);
        if (!draws) {
            QVERIFY2(
                h.messages[0].startsWith(QStringLiteral("Palettfilen %1 kan inte användas.\n%2").arg(path, reason)),
                qPrintable(h.messages[0]));
            QCOMPARE(h.window(2)->backingImage().pixel(0, 0), h.window(2)->palette().color(QPalette::Base).rgb());
        }
        QCOMPARE(App.Drawing, int16_t(kvistra::False));
        QCOMPARE(App.StopRequested, kvistra::False);
        QCOMPARE(h.dialog()->Command3D1->caption(), QStringLiteral("RITA FRACTAL"));
        QCOMPARE(h.window(1)->backingImage(), first);
        App.ColorMode = kvistra::Colours16;
        h.draw(100);
        QCOMPARE(h.window(3)->backingImage().pixel(0, 0) & 0xFFFFFF, 0x800000u);
    }

    // A palette file that declares a picture far larger than itself, or is larger than any
    // picture: only what the window shows is kept, a picture larger than the program decodes is
    // refused by its header, and a file larger than any picture by its size, without being read.
    void palettesThatLieAboutTheirSize()
    {
        Harness h;
        App.ColorMode = kvistra::ColoursPalette;
        const auto drawWith = [&](const QString &name, const std::function<void(QFile &)> &write) {
            QFile file(tmp.filePath(name));
            file.open(QIODevice::WriteOnly);
            write(file);
            file.close();
            App.PaletteFile = file.fileName();
            h.messages.clear();
            h.draw(100);
        };
        drawWith(QStringLiteral("declares5600.dib"), [](QFile &f) { f.write(runLengthBitmap(5600, 5600)); });
        QVERIFY2(h.messages.isEmpty(), qPrintable(h.messages.join('\n')));
        const QImage &kept = h.window(App.CurrentWindow)->backgroundPicture();
        QCOMPARE(kept.size(), QSize(100, 100));   // the window's own size, not 5600 x 5600

        drawWith(QStringLiteral("declares12000.dib"), [](QFile &f) { f.write(runLengthBitmap(12000, 12000)); });
        QCOMPARE(h.messages.size(), 1);
        QVERIFY2(h.messages[0].endsWith(QStringLiteral("Bilden i filen är för stor: 12000 × 12000 bildpunkter.")),
                 qPrintable(h.messages[0]));

        const qint64 before = bytesRead();
        drawWith(QStringLiteral("gigabyte.dib"), [](QFile &f) {
            f.write(runLengthBitmap(100, 100));
            f.resize(qint64(1) << 30);   // sparse: costs no disk
        });
        QCOMPARE(h.messages.size(), 1);
        QVERIFY2(h.messages[0].endsWith(QStringLiteral("Filen är större än någon bild som programmet kan visa.")),
                 qPrintable(h.messages[0]));
        QVERIFY2(bytesRead() - before < (qint64(1) << 20), "the oversized file was read");
        QCOMPARE(App.Drawing, int16_t(kvistra::False));
        QCOMPARE(h.dialog()->Command3D1->caption(), QStringLiteral("RITA FRACTAL"));
    }

    void unreadableFileWithoutPermission()
    {
        if (geteuid() == 0)
            QSKIP("root reads every file");
        const QString path = tmp.filePath("locked.dib");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2000, 'x'));
        f.close();
        f.setPermissions({});
        Harness h;
        App.PaletteFile = path;
        QVERIFY(LoadPalette() < 0);
        QCOMPARE(h.messages,
                 QStringList{QStringLiteral("Palettfilen %1 kan inte användas.\nFilen kan inte läsas.").arg(path)});
    }

    // The message about a bad palette is read with the normal pointer, and the seconds it waited
    // for OK are not shown as the drawing's time.
    void messageBoxWaitIsNotDrawingTime()
    {
        Harness h;
        int busyDuringBox = -1;
        platform::hooks().messageBox = [&](const QString &text) {
            h.messages << text;
            busyDuringBox = h.busyDepth;
            QThread::msleep(1100);
        };
        App.PaletteFile = tmp.filePath("nothing-here.dib");
        App.ColorMode = kvistra::ColoursPalette;
        h.draw(100);
        QCOMPARE(h.messages.size(), 1);
        QCOMPARE(busyDuringBox, 0);
        QCOMPARE(h.busyDepth, 0);
        QCOMPARE(h.dialog()->windowTitle(), QStringLiteral("     0  sek"));
    }

    void juliaTexts_data()
    {
        QTest::addColumn<QString>("re");
        QTest::addColumn<QString>("im");
        QTest::addColumn<double>("juliaRe");
        QTest::addColumn<double>("juliaIm");
        QTest::newRow("abc") << "abc"
                             << "0.5" << 0.0 << 0.5;
        QTest::newRow("1e400") << "1e400"
                               << "." << 1.0 << 0.0;
        QTest::newRow("--1") << "--1"
                             << "-.5" << 0.0 << -0.5;
        QTest::newRow("huge") << QString(400, u'9') << "-" + QString(400, u'9') << HUGE_VAL << -HUGE_VAL;
    }
    void juliaTexts()
    {
        QFETCH(QString, re);
        QFETCH(QString, im);
        QFETCH(double, juliaRe);
        QFETCH(double, juliaIm);
        for (int mode : {1, 16, 256}) {
            Harness h;
            App.ColorMode = mode;
            h.dialog()->Image2_Click();
            h.dialog()->Combo2->setEditText(re);
            h.dialog()->Combo3->setEditText(im);
            h.draw(100);
            QCOMPARE(App.JuliaRe, juliaRe);
            QCOMPARE(App.JuliaIm, juliaIm);
            QCOMPARE(App.Drawing, int16_t(kvistra::False));
            QCOMPARE(h.dialog()->Command3D1->caption(), QStringLiteral("RITA FRACTAL"));
            QCOMPARE(h.messages.size(), 0);
        }
    }

    // The largest image: drawn for a while, then stopped.
    void largestImageDrawnAndStopped()
    {
        Harness h;
        App.ColorMode = kvistra::Colours16;
        QElapsedTimer clock;
        h.duringYield = [&](int y) {
            if (y == 200)
                h.press();
        };
        clock.start();
        h.draw(9999);
        const double seconds = clock.elapsed() / 1000.0;
        const QImage &image = h.window(1)->backingImage();
        QCOMPARE(image.size(), QSize(9999, 9999));
        QCOMPARE(h.yields, 200);
        QCOMPARE(App.Drawing, int16_t(kvistra::False));
        qInfo("9999 x 9999: %.0f MiB backing image, 200 rows drawn and stopped in %.2f s",
              image.sizeInBytes() / 1048576.0, seconds);
    }

    // Where the backing image cannot be had, the user reads why and the program goes on. Run in
    // a child process whose address space is capped below what a 9999 x 9999 image needs.
    void backingImageThatCannotBeAllocated()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer reserves more address space than the cap allows");
#else
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            Harness h;
            capAddressSpace(200);
            h.draw(9999);
            const bool told = h.messages.size() == 1 && h.messages[0].contains(QStringLiteral("9999"));
            const bool clean
                = App.Drawing == kvistra::False && h.dialog()->Command3D1->caption() == QStringLiteral("RITA FRACTAL");
            _exit(told && clean ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
#endif
    }

    // A drawing whose image does not fit in the memory the program may still take is refused with
    // a message before its image is made; every window drawn before stays as it was, and a
    // drawing that fits goes ahead as usual.
    void drawingThatDoesNotFitIsRefused_data()
    {
        QTest::addColumn<qint64>("systemFree");
        QTest::addColumn<qint64>("cgroupFree");
        QTest::newRow("by the system's figure") << qint64(200) << qint64(-1);
        QTest::newRow("by the cgroup's figure") << qint64(-1) << qint64(250);
    }
    void drawingThatDoesNotFitIsRefused()
    {
        QFETCH(qint64, systemFree);
        QFETCH(qint64, cgroupFree);
        Harness h;
        App.ColorMode = kvistra::Colours16;
        h.draw(200);
        const QImage first = h.window(1)->backingImage().copy();
        if (systemFree >= 0)
            h.memory.system = systemFree << 20;
        if (cgroupFree >= 0)
            h.memory.cgroup = cgroupFree << 20;
        h.draw(9999);
        QCOMPARE(h.messages.size(), 1);
        QVERIFY2(h.messages[0].contains(QStringLiteral("9999 × 9999"))
                     && QRegularExpression(QStringLiteral("behöver 3[89][0-9] MB")).match(h.messages[0]).hasMatch()
                     && h.messages[0].contains(QStringLiteral("inte tillräckligt med ledigt minne")),
                 qPrintable(h.messages[0]));
        QVERIFY(h.window(2)->backingImage().width() <= 1);   // no 9999 x 9999 image was made
        QCOMPARE(App.Drawing, int16_t(kvistra::False));
        QCOMPARE(h.dialog()->Command3D1->caption(), QStringLiteral("RITA FRACTAL"));
        QCOMPARE(h.window(1)->backingImage(), first);
        // The same room holds a 300 x 300 drawing, drawn as ever.
        h.draw(300);
        QCOMPARE(h.messages.size(), 1);
        QCOMPARE(h.window(3)->backingImage().size(), QSize(300, 300));
        QCOMPARE(h.window(3)->backingImage().pixel(0, 0) & 0xFFFFFF, 0x800000u);
    }

    // A closed window gives its picture's memory back to the system at once.
    void closedWindowGivesItsMemoryBack()
    {
        const auto residentMiB = [] {
            QFile statm(QStringLiteral("/proc/self/statm"));
            statm.open(QIODevice::ReadOnly);
            return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE) / 1048576.0;
        };
        Harness h;
        App.ColorMode = kvistra::ColoursBlackWhite;
        h.draw(4000);   // 61 MiB of picture
        QCOMPARE(h.window(1)->backingImage().size(), QSize(4000, 4000));
        const double drawn = residentMiB();
        h.window(1)->close();
        QVERIFY(h.window(1)->isClosed());
        QVERIFY(h.window(1)->backingImage().isNull());
        QCOMPARE(h.window(1)->Tag, QStringLiteral("1"));   // the window and its saved view stay
        QCOMPARE(App.SavedViews[1][1], -2.5);
        const double closed = residentMiB();
        qInfo("resident memory: %.0f MiB with the 4000 x 4000 window, %.0f MiB after closing it", drawn, closed);
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer keeps freed memory in quarantine: the process does not shrink");
#else
        QVERIFY2(drawn - closed > 50, qPrintable(QStringLiteral("%1 -> %2 MiB").arg(drawn).arg(closed)));
#endif
    }

    // A seeded random walk through everything a user can do, with the state checked after every
    // step; the 65th start meets the window limit.
    void stress()
    {
        Harness h;
        QRandomGenerator random(20261212);
        Form1 *f = h.dialog();
        int steps = 0;
        int rowsIntoDrawing = 0;
        int plannedAction = -1;
        const auto act = [&](int action) {
            ++steps;
            const int n = App.WindowCount > 0 ? 1 + int(random.bounded(App.WindowCount)) : 0;
            FractalForm *w = n ? h.window(n) : nullptr;
            switch (action) {
            case 0:
                h.press();
                break;   // stop (or start) press
            case 1:
                if (h.window(App.CurrentWindow))
                    h.window(App.CurrentWindow)->showMinimized();
                break;
            case 2:
                if (h.window(App.CurrentWindow))
                    h.window(App.CurrentWindow)->close();
                break;
            case 3:
                if (w)
                    w->showMinimized();
                break;
            case 4:
                if (w)
                    w->close();
                break;
            case 5:
                if (w && !w->isClosed()) {
                    w->showNormal();
                    h.workspace()->setActiveSubWindow(w);
                }
                break;
            case 6:
                if (w) {
                    w->MouseDown(Qt::LeftButton, 30, 40);
                    w->MouseMove(Qt::LeftButton, 150, 120);
                    w->MouseUp(Qt::LeftButton, 150, 120);
                }
                break;
            case 7:
                f->Option3D5->click();
                break;
            default:
                break;
            }
        };
        h.duringYield = [&](int) {
            if (QTest::currentTestFailed())
                return;   // the walk stops at the first failed check
            ++rowsIntoDrawing;
            if (plannedAction >= 0 && (rowsIntoDrawing == 5 || rowsIntoDrawing == 40 || rowsIntoDrawing == 120)) {
                act(rowsIntoDrawing == 5 ? plannedAction : int(random.bounded(8)));
                checkConsistent(h, steps);
            }
        };
        SSOption *colours[] = {f->Option3D1, f->Option3D2, f->Option3D3, f->Option3D11};
        int starts = 0;
        while (App.WindowCount < 64) {
            colours[random.bounded(4)]->click();
            if (random.bounded(2))
                f->Image2_Click();
            else
                f->Image1_Click();
            App.ImageSize = 300;
            rowsIntoDrawing = 0;
            plannedAction = random.bounded(3) ? int(random.bounded(8)) : -1;
            if (f->Command3D1->caption() == "STOP")
                h.press();   // a stopped drawing left "STOP": this press turns it back
            h.press();
            ++starts;
            ++steps;
            checkConsistent(h, steps);
            for (int i = 0; i < 3 && !QTest::currentTestFailed(); ++i) {   // and some things between drawings
                act(int(random.bounded(8)));
                checkConsistent(h, steps);
            }
            if (QTest::currentTestFailed())
                return;   // the walk stops at the first failed check
        }
        QCOMPARE(App.WindowCount, 64);
        h.messages.clear();
        if (f->Command3D1->caption() == "STOP")
            h.press();
        h.press();
        QCOMPARE(h.messages, QStringList{QStringLiteral("För många Fönster öppnade")});
        checkConsistent(h, ++steps);
        qInfo("stress: %d drawings (%d started by the loop, the others by random presses) in %d steps, all consistent",
              App.WindowCount, starts, steps);
    }
};

KVISTRA_TEST_MAIN_WITH(TestRobustness, QApplication)
#include "test_robustness.moc"
