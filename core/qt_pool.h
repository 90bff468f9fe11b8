// Qt's painting and image code (in the Qt 6 we build on, through QThreadPool::globalInstance())
// splits large fills and scalings over the pool's threads and waits for them. When the pool
// cannot start a thread it never says so: the work is lost and the interface thread waits for
// ever. So the pool's threads are started once, at start-up, and kept for the program's life;
// after that Qt's helpers always find their threads, however few more the system allows.
#pragma once

// Starts every thread of Qt's pool and keeps them. False when they could not all be started:
// the first large fill would then wait for ever.
bool keepQtPoolThreads();
