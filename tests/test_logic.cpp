// The window-free logic: the number reader, the palette table reader, the colour maps and the
// row pipeline. No window is started here.
#include "logic/colour_map.h"
#include "logic/library_file.h"
#include "logic/memory_room.h"
#include "logic/number_text.h"
#include "logic/palette_table.h"
#include "logic/row_pipeline.h"
#include "palette_fixture.h"
#include "test_main.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <system_error>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

// A file system of a few files, for the memory figures.
using FakeFiles = std::map<std::string, std::string>;
// Registers the path-to-text map with Qt's meta-type system so that QTest::addColumn<Files> and
// QFETCH can carry a whole fake file system in each data row.
Q_DECLARE_METATYPE(FakeFiles)

// Collects the warnings logged while it lives, as "category: message".
class CollectedWarnings {
public:
    // The sink is pointed at this object's list before the handler is installed, so the first
    // warning caught already has a place to go. Because the sink is one static pointer, a second
    // live instance would take over the sink.
    CollectedWarnings()
    {
        s_sink = &m_lines;
        m_previous = qInstallMessageHandler(collect);
    }
    ~CollectedWarnings()
    {
        // The previous handler is restored before the sink is cleared, so collect is no longer
        // installed once the list it writes to stops being used.
        qInstallMessageHandler(m_previous);
        s_sink = nullptr;
    }
    QStringList lines() const
    {
        // Takes the same mutex as collect, because warnings can be logged from the pipeline's
        // worker threads while the test thread reads. The lines are returned by value.
        std::lock_guard lock(s_mutex);
        return m_lines;
    }

private:
    // Runs on whichever thread logs. Only QtWarningMsg messages are kept, each prefixed with its
    // logging category. Other message types are neither stored nor passed on to the previous
    // handler.
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        std::lock_guard lock(s_mutex);
        if (type == QtWarningMsg && s_sink)
            *s_sink << QString::fromLatin1(context.category) + QStringLiteral(": ") + text;
    }
    // Static because a QtMessageHandler is a plain function pointer with no object to reach. The
    // static pointer is how collect finds the live instance's list.
    static inline QStringList *s_sink = nullptr;
    // Guards both the sink pointer and the list it points to, across collect and lines().
    static inline std::mutex s_mutex;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

// The memory room as read from the given files (path to text); a file not given cannot be read.
MemoryRoom roomFrom(const FakeFiles &files)
{
    // readMemoryRoom is given a reader from path to optional text. A path missing from the map
    // yields nullopt, which stands for an unreadable file. The lambda holds files by reference, so
    // it must not outlive this call.
    return readMemoryRoom([&](const std::string &path) -> std::optional<std::string> {
        const auto found = files.find(path);
        return found == files.end() ? std::nullopt : std::optional(found->second);
    });
}

// QtTest runs each slot whose name ends in _data first, then runs the slot of the same name once
// per row it adds.
class TestLogic : public QObject {
    Q_OBJECT

private slots:
    // The rows fix readNumber's grammar. It allows leading blanks and one sign, then digits with
    // at most one point, and stops at the first other character. "1e3" reads 1 because no exponent
    // is taken. "0x10" reads 0 because reading stops at x. "2,5" reads 2.
    void readingNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // The expected result for a run of digits too large for a double; the minus row expects
        // its negation.
        const double inf = HUGE_VAL;
        QTest::newRow("preset") << "-.74543" << -0.74543;
        QTest::newRow("leading zero") << "0.096990" << 0.09699;
        QTest::newRow("leading blanks") << "   12.5" << 12.5;
        QTest::newRow("plus sign") << "+3" << 3.0;
        QTest::newRow("trailing text") << "250abc" << 250.0;
        QTest::newRow("exponent not read") << "1e3" << 1.0;
        QTest::newRow("huge exponent") << "1e400" << 1.0;
        QTest::newRow("a blank ends it") << "12 5" << 12.0;
        QTest::newRow("no base prefix") << "0x10" << 0.0;
        QTest::newRow("two signs") << "--1" << 0.0;
        QTest::newRow("a point alone") << "." << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("comma is not a point") << "2,5" << 2.0;
        QTest::newRow("400 digits") << QString(400, u'9') << inf;
        QTest::newRow("minus 400 digits") << "-" + QString(400, u'9') << -inf;
        // One in the 401st decimal place is below the smallest positive double, so the value reads
        // as 0 rather than a denormal or an error.
        QTest::newRow("tiny") << "0." + QString(400, u'0') + "1" << 0.0;
    }
    void readingNumbers()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        // QCOMPARE on doubles compares fuzzily, so "0.096990" need not match 0.09699 bit for bit.
        // Infinities of the same sign compare equal.
        QCOMPARE(readNumber(text), value);
    }

    // The table follows both headers, blue-green-red-reserved per entry, into rows 1..256; no
    // header field is looked at, and a file one byte short leaves the table as it was.
    void paletteTable()
    {
        // Every channel of file entry k gets a different value: blue k, green 255-k, red k^0x55. A
        // swapped channel or a row shifted by one therefore shows up in the checks below.
        const QByteArray file = paletteBytes(
            [](int k, unsigned char *entry) {
                entry[0] = uint8_t(k);          // blue
                entry[1] = uint8_t(255 - k);    // green
                entry[2] = uint8_t(k ^ 0x55);   // red
                entry[3] = 40;                  // reserved: dropped
            },
            char(0xEE));
        const auto *bytes = reinterpret_cast<const unsigned char *>(file.constData());
        PaletteTable table = {};
        // A buffer one byte short must be refused as a whole. Row 1, still zero from the = {}
        // initialiser, shows that nothing was written before the refusal.
        QVERIFY(!readPaletteTable(bytes, size_t(file.size()) - 1, table));
        QCOMPARE(table[1][1], 0);
        // Entry k-1 of the file lands in row k, with red in column 1, green in 2 and blue in 3,
        // the reverse of the file's order. For k = 1, entry 0 gives red 0x55 = 85, green 255 and
        // blue 0.
        QVERIFY(readPaletteTable(bytes, size_t(file.size()), table));
        for (int k = 1; k <= 256; ++k) {
            QCOMPARE(table[k][1], (k - 1) ^ 0x55);
            QCOMPARE(table[k][2], 255 - (k - 1));
            QCOMPARE(table[k][3], k - 1);
        }
        // Column 0 stays zero in every row, so the reserved byte 40 is never copied. Row 0 stays
        // all zero as well; the colour maps use it for counts at the limit.
        for (int k = 0; k <= 256; ++k)
            QCOMPARE(table[k][0], 0);
        QCOMPARE(table[0][1] | table[0][2] | table[0][3], 0);
    }

    // The table built in colourMaps gives row k the values (k, 2k, 3k) mod 256. A palette row can
    // therefore be checked against colourValue with those three numbers in order.
    void colourMaps_data()
    {
        QTest::addColumn<int>("map");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("colour");
        const int standard = int(ColourMap::Standard16), palette = int(ColourMap::Palette),
                  blackWhite = int(ColourMap::BlackWhite);
        QTest::newRow("16: count 1 navy") << standard << 1 << 256 << colourValue(0, 0, 128);
        // Standard16 cycles through sixteen colours: 17 and 1 share their low four bits, so both
        // give navy.
        QTest::newRow("16: count 17 wraps to navy") << standard << 17 << 256 << colourValue(0, 0, 128);
        QTest::newRow("16: the limit is black") << standard << 256 << 256 << 0;
        // A negative count is taken by its low bits rather than by a signed remainder, so -1 lands
        // on white instead of failing or indexing out of range.
        QTest::newRow("16: a negative count by its low bits") << standard << -1 << 256 << colourValue(255, 255, 255);
        QTest::newRow("palette: count 5 is entry 5") << palette << 5 << 256 << colourValue(5, 10, 15);
        QTest::newRow("palette: the limit is row 0") << palette << 256 << 256 << 0;
        // 300 wraps by 256 to 44, and row 44 holds (44, 88, 132).
        QTest::newRow("palette: 300 is entry 44") << palette << 300 << 256 << colourValue(44, 88, 132);
        QTest::newRow("b/w: the limit is black") << blackWhite << 64 << 64 << 0;
        QTest::newRow("b/w: below the limit white") << blackWhite << 63 << 64 << colourValue(255, 255, 255);
        // BlackWhite is black only when the count equals the limit exactly. Counts on either side
        // of it are white.
        QTest::newRow("b/w: above the limit white") << blackWhite << 65 << 64 << colourValue(255, 255, 255);
    }
    void colourMaps()
    {
        QFETCH(int, map);
        QFETCH(int, count);
        QFETCH(int, limit);
        QFETCH(int, colour);
        PaletteTable table = {};
        for (int k = 1; k <= 256; ++k) {
            table[k][1] = k % 256;
            table[k][2] = 2 * k % 256;
            table[k][3] = 3 * k % 256;
        }
        // The map travels through the data as an int and is cast back to ColourMap here.
        QCOMPARE(colourOfCount(ColourMap(map), count, limit, table), colour);
    }

    // Rows come in order, each with the counts of its own row, whatever the number of workers and
    // however small the window of rows counted ahead; given memory for every row, each row is
    // counted into its own place there.
    void pipelineRowsInOrder_data()
    {
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("callersMemory");
        QTest::newRow("one worker, two buffers") << 1 << 2 << false;
        QTest::newRow("four workers, two buffers") << 4 << 2 << false;
        QTest::newRow("three workers, seven buffers") << 3 << 7 << false;
        QTest::newRow("caller's memory, two workers, every row ahead") << 2 << 200 << true;
        QTest::newRow("caller's memory, four workers, two rows ahead") << 4 << 2 << true;
    }
    void pipelineRowsInOrder()
    {
        QFETCH(int, threads);
        QFETCH(int, window);
        QFETCH(bool, callersMemory);
        // Each cell holds r*1000+c, unique to its row and column for 200 rows of 13. A row handed
        // over out of order, or counted into another row's buffer, fails the comparison.
        const int32_t rows = 200, width = 13;
        std::vector<int32_t> memory;
        RowPipeline::RowMemory rowMemory;
        if (callersMemory) {
            // Prefilled with -1 so that a row the pipeline never counted into its slice shows up
            // as wrong values.
            memory.assign(size_t(rows) * width, -1);
            // Row r's slice starts at r*width. The vector is declared before the pipeline, so it
            // is destroyed after the pipeline and outlives every write into it.
            rowMemory = [&memory](int32_t r) { return memory.data() + size_t(r) * width; };
        }
        // The arguments are rows, width, the row function (true means the row was counted), worker
        // count, window, thread starter (left empty) and, optionally, caller memory.
        RowPipeline pipeline(
            rows, width,
            [](int32_t r, int32_t *counts) {
                for (int32_t c = 0; c < width; ++c)
                    counts[c] = r * 1000 + c;
                return true;
            },
            threads, window, {}, rowMemory);
        for (int32_t r = 0; r < rows; ++r) {
            const int32_t *counts = pipeline.row(r);
            if (callersMemory)
                QCOMPARE(counts, memory.data() + size_t(r) * width);
            for (int32_t c = 0; c < width; ++c)
                QCOMPARE(counts[c], r * 1000 + c);
            // Releasing each row gives its buffer back. With a window of two, workers could not
            // count further ahead without it.
            pipeline.release(r);
        }
    }

    // A stop ends the pipeline after a few rows: no more than the window is counted ahead, and
    // the end returns although workers are waiting for a buffer.
    void pipelineStopDropsRowsAhead()
    {
        // Atomic because workers increment it on their own threads while the test thread polls it.
        std::atomic<int> counted{0};
        const int window = 4;
        {
            RowPipeline pipeline(
                100000, 8,
                [&](int32_t, int32_t *counts) {
                    counted.fetch_add(1);
                    std::fill(counts, counts + 8, 1);
                    return true;
                },
                2, window);
            // Takes and releases three rows, so any further counting is work done ahead of the
            // caller.
            for (int32_t r = 0; r < 3; ++r) {
                pipeline.row(r);
                pipeline.release(r);
            }
            // Let the workers count ahead until they wait for a buffer: they are woken only when
            // half the window is free, so at least half of it is counted ahead.
            while (counted.load() < 3 + window / 2)
                QThread::yieldCurrentThread();
        }
        // Three rows taken plus at most a window of 4 ahead gives at most 7 counted. The wait
        // above guarantees at least 5.
        QVERIFY(counted.load() <= 3 + window);
    }

    // Threads that cannot be started are done without: with some, every row still comes in
    // order; with none, every row is handed back to the caller to count.
    void pipelineSurvivesFailedThreadStarts_data()
    {
        // How many thread starts succeed before the starter begins to throw.
        QTest::addColumn<int>("startable");
        QTest::newRow("none of four") << 0;
        QTest::newRow("one of four") << 1;
        QTest::newRow("three of four") << 3;
    }
    void pipelineSurvivesFailedThreadStarts()
    {
        QFETCH(int, startable);
        int started = 0;
        // Stands in for the pipeline's thread starter. Once started reaches startable it throws
        // std::system_error with resource_unavailable_try_again, the error std::thread reports
        // when it cannot create a thread. With startable 0 the very first start throws.
        const auto start = [&](std::function<void()> work) {
            if (started == startable)
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            ++started;
            return std::thread(std::move(work));
        };
        const int32_t rows = 50, width = 5;
        // Set up before the pipeline because the warning is logged while the pipeline is being
        // constructed; it is checked right after the constructor returns.
        CollectedWarnings warnings;
        RowPipeline pipeline(
            rows, width,
            [](int32_t r, int32_t *counts) {
                std::fill(counts, counts + width, r);
                return true;
            },
            4, 3, start);
        // workers() counts only the threads that actually started.
        QCOMPARE(pipeline.workers(), startable);
        // One warning, in the pipeline's category, names what was given up.
        QCOMPARE(warnings.lines().size(), 1);
        // Only the start of the line is checked, with the started count filled in for %1. QVERIFY2
        // prints the real line if the check fails.
        QVERIFY2(warnings.lines()[0].startsWith(
                     QStringLiteral("kvistra.pipeline: %1 av 4 arbetstrådar startade").arg(startable)),
                 qPrintable(warnings.lines()[0]));
        for (int32_t r = 0; r < rows; ++r) {
            const int32_t *counts = pipeline.row(r);
            if (startable == 0) {
                // With no worker, row returns null and the caller counts the row itself. release
                // is still called for every row.
                QVERIFY(!counts);
            } else {
                QVERIFY(counts);
                QCOMPARE(counts[width - 1], r);
            }
            pipeline.release(r);
        }
    }

    // The rows counted ahead: about 4 MB of them and at least eight per worker, but never more
    // than about 16 MB of counts, and always at least two.
    void pipelineWindowIsCapped_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("window");
        // Cells are four-byte counts. 4 MB over 200*4 bytes gives 5242.88 rows, rounded down to
        // 5242. The same sum gives 262 for 4000 wide and 104 for 9999 wide.
        QTest::newRow("small image: 4 MB of rows") << 200 << 2 << 5242;
        QTest::newRow("4000 wide") << 4000 << 2 << 262;
        QTest::newRow("9999 wide") << 9999 << 2 << 104;
        // Here 4 MB buys only 32 rows of 32768 counts. Eight per worker raises that to 64, which
        // is 8 MB and under the 16 MB cap.
        QTest::newRow("many workers: eight each") << 32768 << 8 << 64;
        // Eight per worker would be 64 rows, but 16 MB over 4 MB rows caps the window at 4. At
        // 1<<24 wide the cap gives 0, and the floor of two applies.
        QTest::newRow("a million wide: capped by memory") << (1 << 20) << 8 << 4;
        QTest::newRow("wider still: two at least") << (1 << 24) << 8 << 2;
    }
    void pipelineWindowIsCapped()
    {
        QFETCH(int, width);
        QFETCH(int, threads);
        QFETCH(int, window);
        QCOMPARE(RowPipeline::windowFor(width, threads), window);
        // The cap is checked only above the floor, since two rows can exceed 16 MB: two rows of
        // 1<<24 counts take 128 MB.
        if (window > 2)
            QVERIFY(qint64(window) * width * 4 <= (qint64(16) << 20));
    }

    // A row the row function could not count (it failed, or threw) comes back as missing; the
    // rows after it come as usual.
    void pipelineHandsBackFailedRows()
    {
        // Failing rows are 3, 10, 17, 24, 31, 38 (returned false) and 5, 16, 27, 38 (threw). Row
        // 38 matches both.
        const int32_t rows = 40, width = 3;
        // Declared outside the inner block so the collector outlives the pipeline and its workers.
        CollectedWarnings warnings;
        {
            RowPipeline pipeline(
                rows, width,
                [](int32_t r, int32_t *counts) {
                    if (r % 7 == 3)
                        return false;
                    // A thrown exception is treated like a false return: it does not escape the
                    // worker, and the row is handed back as missing.
                    if (r % 11 == 5)
                        throw std::bad_alloc();
                    std::fill(counts, counts + width, r);
                    return true;
                },
                2, 4);
            for (int32_t r = 0; r < rows; ++r) {
                const int32_t *counts = pipeline.row(r);
                // Null exactly for the failing rows. Every other row, including those right after
                // a failure, carries its own number.
                QCOMPARE(counts == nullptr, r % 7 == 3 || r % 11 == 5);
                if (counts)
                    QCOMPARE(counts[0], r);
                pipeline.release(r);
            }
        }
        // Reported once, however many rows failed; the worker says so after handing the row in,
        // so the workers are done (the pipeline gone) before the warnings are read.
        QCOMPARE(warnings.lines().size(), 1);
        // Only the prefix is checked; the text after it is not.
        QVERIFY(warnings.lines()[0].startsWith(QStringLiteral("kvistra.pipeline: radfunktionen kunde inte räkna rad")));
    }

    // The memory the program may still take, from the files the system and its cgroup keep. A
    // file that cannot be read or makes no sense leaves only the other figure; with neither, the
    // drawing goes ahead.
    void memoryRoom_data()
    {
        using Files = FakeFiles;
        QTest::addColumn<Files>("files");
        QTest::addColumn<qint64>("needed");
        QTest::addColumn<bool>("fits");
        // The system figure comes from the MemAvailable line. 8388608 kB is 8 GiB and 204800 kB is
        // 200 MiB. MemFree is present here but never used.
        const std::string meminfo8G = "MemTotal: 16000000 kB\nMemFree: 1000 kB\nMemAvailable:    8388608 kB\n";
        const std::string meminfo200M = "MemTotal: 16000000 kB\nMemAvailable: 204800 kB\n";
        // A line of the form 0::path is the unified hierarchy. Its path is joined under
        // /sys/fs/cgroup, which is what base spells out.
        const std::string v2 = "0::/user.slice/app.scope\n";
        const std::string base = "/sys/fs/cgroup/user.slice/app.scope/";
        // By the formula checked in drawingBytesSaturate: 9999*9999*4 = 399,920,004 plus 16*9999*4
        // = 639,936, so 400,559,940 bytes. That is more than both 200 MiB and a 300 MiB limit.
        const qint64 image9999 = drawingBytes(9999, 16);
        QTest::newRow("fits: 8 GB free, no cgroup limit") << Files{{"/proc/meminfo", meminfo8G},
                                                                   {"/proc/self/cgroup", v2},
                                                                   {base + "memory.max", "max\n"},
                                                                   {base + "memory.current", "5000000\n"}}
                                                          << image9999 << true;
        QTest::newRow("not by the system's figure")
            << Files{{"/proc/meminfo", meminfo200M}, {"/proc/self/cgroup", v2}} << image9999 << false;
        // 314,572,800 limit less 52,428,800 used leaves 262,144,000 bytes, short of the
        // 400,559,940 needed. The 8 GiB system figure does not help, because the smaller figure
        // decides.
        QTest::newRow("not by the cgroup's figure: 300 MB limit") << Files{{"/proc/meminfo", meminfo8G},
                                                                           {"/proc/self/cgroup", v2},
                                                                           {base + "memory.max", "314572800\n"},
                                                                           {base + "memory.current", "52428800\n"}}
                                                                  << image9999 << false;
        // A 300-wide drawing needs 300*300*4 + 16*300*4 = 379,200 bytes, well within the same 250
        // MiB of room.
        QTest::newRow("a small image fits the same cgroup") << Files{{"/proc/meminfo", meminfo8G},
                                                                     {"/proc/self/cgroup", v2},
                                                                     {base + "memory.max", "314572800\n"},
                                                                     {base + "memory.current", "52428800\n"}}
                                                            << qint64(drawingBytes(300, 16)) << true;
        // The leaf group has no limit, but its parent allows 300 MiB and uses 100 MiB, leaving 200
        // MiB. Each ancestor is consulted, and the tightest one wins.
        QTest::newRow("an ancestor's limit is the tighter")
            << Files{{"/proc/meminfo", meminfo8G},
                     {"/proc/self/cgroup", v2},
                     {base + "memory.max", "max"},
                     {base + "memory.current", "1"},
                     {"/sys/fs/cgroup/user.slice/memory.max", "314572800"},
                     {"/sys/fs/cgroup/user.slice/memory.current", "104857600"}}
            << image9999 << false;
        // The line naming the memory controller selects /sys/fs/cgroup/memory/box. There the room
        // is limit_in_bytes less usage_in_bytes.
        QTest::newRow("version 1 memory controller")
            << Files{{"/proc/meminfo", meminfo8G},
                     {"/proc/self/cgroup", "5:cpu,cpuacct:/x\n4:memory:/box\n"},
                     {"/sys/fs/cgroup/memory/box/memory.limit_in_bytes", "314572800\n"},
                     {"/sys/fs/cgroup/memory/box/memory.usage_in_bytes", "0\n"}}
            << image9999 << false;
        // Both kinds of line are present. The false result shows the version 1 memory limit is
        // used rather than the unlimited unified root.
        QTest::newRow("hybrid: version 1's memory controller, not the unified group")
            << Files{{"/proc/meminfo", meminfo8G},
                     {"/proc/self/cgroup", "4:memory:/box\n1:cpu:/\n0::/\n"},
                     {"/sys/fs/cgroup/memory/box/memory.limit_in_bytes", "314572800\n"},
                     {"/sys/fs/cgroup/memory/box/memory.usage_in_bytes", "0\n"},
                     {"/sys/fs/cgroup/memory.max", "max"},
                     {"/sys/fs/cgroup/memory.current", "0"}}
            << image9999 << false;
        // Limit less use alone leaves 73,741,824 bytes, too little. Adding back the page cache
        // listed in memory.stat lifts the room to well over 400 MB.
        QTest::newRow("page cache the kernel can drop counts as free")
            << Files{{"/proc/meminfo", meminfo8G},
                     {"/proc/self/cgroup", v2},
                     {base + "memory.max", "1073741824"},
                     {base + "memory.current", "1000000000"},
                     {base + "memory.stat", "anon 1000\nfile 900000000\ninactive_file 800000000\n"}}
            << image9999 << true;
        // A version 1 limit this large leaves the cgroup room far above the need, so the drawing
        // fits.
        QTest::newRow("version 1 without a limit")
            << Files{{"/proc/meminfo", meminfo8G},
                     {"/proc/self/cgroup", "4:memory:/box\n"},
                     {"/sys/fs/cgroup/memory/box/memory.limit_in_bytes", "9223372036854771712\n"},
                     {"/sys/fs/cgroup/memory/box/memory.usage_in_bytes", "1000\n"}}
            << image9999 << true;
        QTest::newRow("meminfo unreadable: the cgroup's figure alone")
            << Files{{"/proc/self/cgroup", v2}, {base + "memory.max", "314572800"}, {base + "memory.current", "0"}}
            << image9999 << false;
        // The system figure is dropped as malformed and "max" gives no cgroup figure. With neither
        // figure left, the drawing goes ahead.
        QTest::newRow("meminfo malformed: the cgroup's figure alone")
            << Files{{"/proc/meminfo", "MemAvailable: lots kB\n"},
                     {"/proc/self/cgroup", v2},
                     {base + "memory.max", "max"},
                     {base + "memory.current", "0"}}
            << image9999 << true;
        // A negative limit is rejected rather than read, so only the 200 MiB system figure is
        // left, and it is too small.
        QTest::newRow("memory.max malformed: the system's figure alone") << Files{{"/proc/meminfo", meminfo200M},
                                                                                  {"/proc/self/cgroup", v2},
                                                                                  {base + "memory.max", "-5"},
                                                                                  {base + "memory.current", "0"}}
                                                                         << image9999 << false;
        QTest::newRow("neither figure: goes ahead") << Files{} << image9999 << true;
        // Figures anyone could write into a cgroup's files: sums saturate, nothing overflows.
        QTest::newRow("crafted page cache near 2^63 saturates")
            << Files{{"/proc/self/cgroup", v2},
                     {base + "memory.max", "314572800"},
                     {base + "memory.current", "0"},
                     {base + "memory.stat", "inactive_file 9223372036854775000\n"}}
            << image9999 << true;
        // Even 8 GiB of room cannot hold a need of INT64_MAX-1, and the comparison must not
        // overflow either.
        QTest::newRow("a need near 2^63 fits nowhere")
            << Files{{"/proc/meminfo", meminfo8G}} << qint64(INT64_MAX - 1) << false;
        // Without a readable use figure, the whole 300 MiB limit counts as room; that is still too
        // little.
        QTest::newRow("memory.current unreadable: the limit is the room")
            << Files{{"/proc/meminfo", meminfo8G}, {"/proc/self/cgroup", v2}, {base + "memory.max", "314572800"}}
            << image9999 << false;
        QTest::newRow("memory.current malformed: the limit is the room") << Files{{"/proc/meminfo", meminfo8G},
                                                                                  {"/proc/self/cgroup", v2},
                                                                                  {base + "memory.max", "314572800"},
                                                                                  {base + "memory.current", "lots"}}
                                                                         << image9999 << false;
    }
    void memoryRoom()
    {
        QFETCH(FakeFiles, files);
        QFETCH(qint64, needed);
        QFETCH(bool, fits);
        const MemoryRoom room = roomFrom(files);
        QCOMPARE(fitsInMemory(needed, room), fits);
    }

    // The figures themselves, as read from the files: -1 stands for none.
    void memoryFigures_data()
    {
        using Files = FakeFiles;
        QTest::addColumn<Files>("files");
        QTest::addColumn<qint64>("system");
        QTest::addColumn<qint64>("cgroup");
        // Puts the cgroup at /sys/fs/cgroup/box, where the rows below place its files.
        const std::string v2 = "0::/box\n";
        QTest::newRow("MemAvailable in kB")
            << Files{{"/proc/meminfo", "MemAvailable:    1024 kB\n"}} << qint64(1 << 20) << qint64(-1);
        QTest::newRow("no MemAvailable line")
            << Files{{"/proc/meminfo", "MemFree: 5 kB\n"}} << qint64(-1) << qint64(-1);
        // Room is limit less use: 1000 - 400 = 600.
        QTest::newRow("limit less use") << Files{{"/proc/self/cgroup", v2},
                                                 {"/sys/fs/cgroup/box/memory.max", "1000\n"},
                                                 {"/sys/fs/cgroup/box/memory.current", "400\n"}}
                                        << qint64(-1) << qint64(600);
        // Use above the limit gives 0 rather than 1000 - 4000 = -3000.
        QTest::newRow("over the limit already") << Files{{"/proc/self/cgroup", v2},
                                                         {"/sys/fs/cgroup/box/memory.max", "1000"},
                                                         {"/sys/fs/cgroup/box/memory.current", "4000"}}
                                                << qint64(-1) << qint64(0);
        QTest::newRow("no limit") << Files{{"/proc/self/cgroup", v2},
                                           {"/sys/fs/cgroup/box/memory.max", "max\n"},
                                           {"/sys/fs/cgroup/box/memory.current", "400"}}
                                  << qint64(-1) << qint64(-1);
        // Unlike readNumber, a limit with trailing text is refused outright, and there is then no
        // cgroup figure at all.
        QTest::newRow("a limit that is no number") << Files{{"/proc/self/cgroup", v2},
                                                            {"/sys/fs/cgroup/box/memory.max", "12x"},
                                                            {"/sys/fs/cgroup/box/memory.current", "400"}}
                                                   << qint64(-1) << qint64(-1);
    }
    void memoryFigures()
    {
        QFETCH(FakeFiles, files);
        QFETCH(qint64, system);
        QFETCH(qint64, cgroup);
        const MemoryRoom room = roomFrom(files);
        // value_or(-1) lets an absent figure compare against the -1 in the data rows.
        QCOMPARE(qint64(room.system.value_or(-1)), system);
        QCOMPARE(qint64(room.cgroup.value_or(-1)), cgroup);
    }

    // The bytes of a drawing of any side: at most the largest figure, never a wrapped one.
    void drawingBytesSaturate()
    {
        // A 300 side gives 300*300 four-byte pixels, 360,000 bytes, plus 16 lines of 300 four-byte
        // values, 19,200 bytes.
        QCOMPARE(drawingBytes(300, 16), qint64(300) * 300 * 4 + qint64(16) * 300 * 4);
        // The third argument doubles the picture's bytes: 720,000 for a 300 side.
        QCOMPARE(drawingBytes(300, 0, true), qint64(300) * 300 * 4 * 2);   // and the palette's picture
        // INT32_MAX squared times 4 times 2 exceeds INT64_MAX, so the result saturates instead of
        // wrapping.
        QCOMPARE(drawingBytes(INT32_MAX, 0, true), INT64_MAX);
        QCOMPARE(drawingBytes(INT32_MAX, INT32_MAX), INT64_MAX);
    }

    // A library is judged before it is loaded: a cut copy (whose segments reach past its end) and
    // a file of another kind are refused; the real one passes.
    void libraryFiles_data()
    {
        QTest::addColumn<int>("cut");            // bytes kept of the real library; -1: all of them
        QTest::addColumn<QByteArray>("patch");   // written over the start, if any
        QTest::addColumn<int>("problem");
        const int cut = int(LibraryProblem::Cut), notLoadable = int(LibraryProblem::NotLoadable);
        QTest::newRow("the library") << -1 << QByteArray() << int(LibraryProblem::None);
        // A valid 64-bit ELF header is 64 bytes, so this copy has a header whose segments point
        // past the end.
        QTest::newRow("only the ELF header") << 64 << QByteArray() << cut;
        QTest::newRow("cut to 4096 bytes") << 4096 << QByteArray() << cut;
        QTest::newRow("cut to 100000 bytes") << 100000 << QByteArray() << cut;
        // Cut at 20 bytes, the ident bytes still mark an ELF file, so it is judged as cut rather
        // than as another kind of file.
        QTest::newRow("cut inside the header") << 20 << QByteArray() << cut;
        QTest::newRow("a text file") << -1 << QByteArray("Det här är inget bibliotek.") << notLoadable;
        // The fifth ELF byte is the class; 1 marks a 32-bit file, which is refused as not
        // loadable.
        QTest::newRow("32-bit class") << -1
                                      << QByteArray("\x7f"
                                                    "ELF\x01",
                                                    5)
                                      << notLoadable;
        // An empty file has no ELF magic at all, so it is judged as another kind of file, not as a
        // cut one.
        QTest::newRow("empty") << 0 << QByteArray() << notLoadable;
    }
    void libraryFiles()
    {
        QFETCH(int, cut);
        QFETCH(QByteArray, patch);
        QFETCH(int, problem);
        // The real library is taken from the directory of the running test executable, which
        // canonicalPath of /proc/self/exe gives.
        QFile real(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/libZodire.so"));
        QVERIFY(real.open(QIODevice::ReadOnly));
        QByteArray bytes = real.readAll();
        if (cut >= 0)
            bytes.truncate(cut);
        // With an empty patch this replaces nothing, so only the rows that carry a patch change
        // the bytes.
        bytes.replace(0, patch.size(), patch);
        // The temporary directory and the copy inside it are removed when dir goes out of scope at
        // the end of the slot.
        QTemporaryDir dir;
        QFile copy(dir.filePath(QStringLiteral("libCopy.so")));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(bytes);
        // Closing flushes the bytes to disk before libraryFileProblem opens the file by name.
        copy.close();
        QCOMPARE(int(libraryFileProblem(copy.fileName())), problem);
    }
};

KVISTRA_TEST_APPLESS_MAIN(TestLogic)
#include "test_logic.moc"
