// A small control for driving the tool's commands: `UxKit2Test.rkxProbe`, used by the form probe.uxf.
// It paints itself in one colour (the bag's Colour), reports left-button presses with their client
// coordinates, counts timer ticks, asks a question in the host's or the platform's message box and
// can wait for a click in a modal loop of its own or choose from a platform menu it tracks.
#pragma once

namespace uxtest {

// Puts the probe's class into the type library (once per process, however often it is called), so
// that forms naming its ProgID load. Returns true.
bool RegisterProbe();

} // namespace uxtest
