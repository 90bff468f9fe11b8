#include "qt_pool.h"

#include <QSemaphore>
#include <QThreadPool>
#include <memory>

bool keepQtPoolThreads()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);   // never let an idle thread end: it could not be started again
    const int count = pool->maxThreadCount();
    // Every task waits until all have started, so each one needs a thread of its own. A task the
    // pool lost with a thread that did not start keeps the semaphores alive, not this frame.
    struct Gate {
        QSemaphore running, release;
    };
    const auto gate = std::make_shared<Gate>();
    for (int i = 0; i < count; ++i)
        pool->start([gate] {
            gate->running.release();
            gate->release.acquire();
        });
    // A thread that is refused fails at once; the bound only covers a very busy machine.
    const bool started = gate->running.tryAcquire(count, 5000);
    gate->release.release(count);
    return started;
}
