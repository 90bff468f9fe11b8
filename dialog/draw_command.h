// The draw command: what a press of the draw button does. With the caption "STOP" it asks the
// running drawing to stop; otherwise it opens the next view window, sizes it, runs the renderer
// the choices name, and shows the elapsed seconds in the dialog's title.
#pragma once

class Form1;

void runDrawCommand(Form1 &dialog);
