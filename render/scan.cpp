#include "scan.h"

#include "device_context.h"
#include "shell/app_state.h"
#include "shell/platform.h"
#include "view/fractalform.h"

#include <QPointer>

bool runScan(const ScanParameters &scan, FractalForm &window)
{
    QPointer<FractalForm> guard(&window);   // the user can close the window during the yield
    const int32_t last = scan.size - 1;
    for (int32_t r = 0; r <= last; ++r) {
        const double y = scan.rowY(r);
        for (int32_t c = 0; c <= last; ++c)
            SetPixel(App.TargetDC, c, r, scan.colour(scan.count(scan.columnX(c), y)));
        window.refreshRows(r, r);
        platform::yieldEvents();
        if (App.StopRequested == True || !guard) {
            App.StopRequested = False;
            return false;
        }
    }
    return true;
}
